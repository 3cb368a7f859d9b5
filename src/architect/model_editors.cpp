#include "model_editors.h"

namespace tessaly {
namespace {

// Placeholder until the built-in editors land: every edit is confirmed as is.
class BuiltInEditors final : public ModelEditors {
public:
    bool editTable(QWidget *, Tmodel &, Ttable &, int) override { return true; }
    bool editLink(QWidget *, Tmodel &, Trel_def &) override { return true; }
    bool editComment(QWidget *, Tcomment &) override { return true; }
};

ModelEditors *g_installed = nullptr;

} // namespace

ModelEditors &Editors()
{
    static BuiltInEditors builtIn;
    return g_installed ? *g_installed : builtIn;
}

void InstallModelEditors(ModelEditors *editors)
{
    g_installed = editors;
}

} // namespace tessaly
