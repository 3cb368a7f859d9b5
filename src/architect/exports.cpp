// The architect plug-in's two exports and its data module's lifetime.
#include "contracts/suite_contract.h"
#include "dm_sql3.h"
#include "fmw_mod.h"
#include "platform/windows.h"
#include "text_buffer.h"
#include "tool_picture.h"

#include <QPixmap>

namespace {

struct ArchitectLifetime {
    ArchitectLifetime() { tessaly::TfModelerWin::forget(); }
    tessaly::DataModuleLifetime dataModule;
};

ArchitectLifetime g_lifetime;

} // namespace

extern "C" __attribute__((visibility("default"))) int32_t sql_manager_ident(char *caption, char *hint, intptr_t *picture)
{
    using namespace tessaly;
    CopyToBuffer(QStringLiteral("SQLite3 database architect"), caption, suite::kIdentTextSize);
    CopyToBuffer(QStringLiteral("SQLite3 database case studio."), hint, suite::kIdentTextSize);
    if (picture)
        *picture = reinterpret_cast<intptr_t>(NewToolPicture(suite::kToolArchitect));
    return suite::kToolArchitect;
}

extern "C" __attribute__((visibility("default"))) intptr_t sql_manager_window(intptr_t applicationWindow,
                                                                              intptr_t hostWindow, int32_t toolCode)
{
    using namespace tessaly;
    if (const Handle existing = TfModelerWin::remembered()) {
        BringToFront(existing);
        return existing;
    }
    AdoptApplicationWindow(applicationWindow);
    auto *window = new TfModelerWin(hostWindow, toolCode);
    window->announceCreated();
    window->show();
    return HandleOf(window);
}
