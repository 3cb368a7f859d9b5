// A tool plug-in without sql_manager_ident: its window keeps the database
// path the launcher hands over with operation 886.
#include "contracts/suite_contract.h"
#include "tool_main_window.h"

namespace {

// A tool window that reports the manager-window kind and keeps the database path it is handed as a
// property.
class PlainToolWindow final : public tessaly::ToolMainWindow {
public:
    PlainToolWindow(tessaly::Handle host, int32_t toolCode) : ToolMainWindow(host, toolCode)
    {
        setObjectName(QStringLiteral("PlainToolWindow"));
        setWindowTitle(QStringLiteral("Plain tool"));
    }

protected:
    int suiteKind() const override { return tessaly::suite::kManagerWindow; }
    // Handles only the database-path operation. Every other operation goes on to the base class
    // unchanged.
    intptr_t suiteMessage(int operation, intptr_t argument) override
    {
        if (operation != tessaly::suite::manager::kDatabasePath)
            return ToolMainWindow::suiteMessage(operation, argument);
        // The argument carries a pointer to a NUL-terminated UTF-8 path. Answering with the tool
        // code acknowledges the message.
        setProperty("databasePath", QString::fromUtf8(reinterpret_cast<const char *>(argument)));
        return toolCode();
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) intptr_t sql_manager_window(intptr_t applicationWindow,
                                                                              intptr_t hostWindow, int32_t toolCode)
{
    tessaly::AdoptApplicationWindow(applicationWindow);
    // The window is created on the heap and not deleted here. It outlives this call and goes back
    // to the caller only as a handle.
    auto *window = new PlainToolWindow(hostWindow, toolCode);
    window->announceCreated();
    window->show();
    return tessaly::HandleOf(window);
}
