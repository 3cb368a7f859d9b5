/*
 * Chooses the dialogs the modeler opens: Editors returns the object last given to
 * InstallModelEditors, or, while none is given, a function-local BuiltInEditors that forwards each
 * call to EditTable, EditLink or EditComment.
 */
#include "model_editors.h"

#include "editors/comment_editor.h"
#include "editors/link_editor.h"
#include "editors/table_editor.h"

namespace tessaly {
namespace {

// The architect's own dialogs.
class BuiltInEditors final : public ModelEditors {
public:
    bool editTable(QWidget *owner, Tmodel &model, Ttable &table, int page) override
    {
        return EditTable(owner, model, table, page);
    }
    bool editLink(QWidget *owner, Tmodel &model, Trel_def &link) override { return EditLink(owner, model, link); }
    bool editComment(QWidget *owner, Tcomment &comment) override { return EditComment(owner, comment); }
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
    // Only the pointer is kept, so the installed object must outlive its installation.
    g_installed = editors;
}

} // namespace tessaly
