// The architect plug-in's two exports and its data module's lifetime.
#include "contracts/suite_contract.h"
#include "data_module.h"
#include "modeler_window.h"
#include "platform/windows.h"
#include "tool_picture.h"

namespace {

// The dataModule member is constructed first and then the body clears the remembered modeler
// window; both happen when the library's globals are initialized.
struct ArchitectLifetime {
    ArchitectLifetime() { tessaly::TfModelerWin::forget(); }
    tessaly::DataModuleLifetime dataModule;
};

ArchitectLifetime g_lifetime;

} // namespace

extern "C" __attribute__((visibility("default"))) int32_t sql_manager_ident(char *caption, char *hint, intptr_t *picture)
{
    using namespace tessaly;
    const ToolIdentity tool{QStringLiteral("SQLite3 database architect"),
                            QStringLiteral("SQLite3 database case studio."), suite::kToolArchitect};
    // AnswerIdent fills caption, hint and picture from the tool identity and its result is
    // returned to the host.
    return AnswerIdent(tool, caption, hint, picture);
}

extern "C" __attribute__((visibility("default"))) intptr_t sql_manager_window(intptr_t applicationWindow,
                                                                              intptr_t hostWindow, int32_t toolCode)
{
    using namespace tessaly;
    // A second call does not open another window: it brings the remembered one to the front and
    // returns its handle.
    if (const Handle existing = TfModelerWin::remembered()) {
        BringToFront(existing);
        return existing;
    }
    // The host's application window is adopted before the modeler window is created.
    AdoptApplicationWindow(applicationWindow);
    auto *window = new TfModelerWin(hostWindow, toolCode);
    window->announceCreated();
    window->show();
    return HandleOf(window);
}
