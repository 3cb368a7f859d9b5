// The manager plug-in's two exports and its data module's lifetime.
#include "contracts/suite_contract.h"
#include "data_module.h"
#include "manager_window.h"
#include "tool_picture.h"

namespace {

// A static object, so it lives from the library's load to its unload.
tessaly::DataModuleLifetime g_dataModuleLifetime;

} // namespace

extern "C" __attribute__((visibility("default"))) int32_t sql_manager_ident(char *caption, char *hint, intptr_t *picture)
{
    using namespace tessaly;
    const ToolIdentity tool{QStringLiteral("SQLite3 database manager"),
                            QStringLiteral("Open SQLite3 database manager window."), suite::kToolManager};
    // AnswerIdent writes the caption and hint into the caller's buffers and the picture into its
    // pointer.
    return AnswerIdent(tool, caption, hint, picture);
}

extern "C" __attribute__((visibility("default"))) intptr_t sql_manager_window(intptr_t applicationWindow,
                                                                              intptr_t hostWindow, int32_t toolCode)
{
    using namespace tessaly;
    // Takes over the application window before any window is made.
    AdoptApplicationWindow(applicationWindow);
    // Each call makes a new window, returned to the host only as a handle.
    auto *window = new TfSQL3Window(hostWindow, toolCode);
    // Order matters: announce, fill the Import menu, set action states, show, then open the
    // connect panel on the shown window.
    window->announceCreated();
    window->buildImportEntries();
    window->updateActions();
    window->show();
    window->showConnectPanel();
    return HandleOf(window);
}
