/*
 * Sends the suite close query to every top-level window: the launcher sums what suite windows
 * answer to a close request, and a manager refuses at the first busy answer.
 */
#include "close_protocol.h"

#include "platform/suite_message.h"
#include "platform/windows.h"

namespace tessaly {

bool LauncherMayClose()
{
    intptr_t total = 0;
    const QList<Handle> windows = TopLevelWindows();
    for (Handle window : windows) {
        if (SendSuiteMessage(window, suite::window::kCloseQuery, 0) == suite::kSuiteAnswer)
            total += SendSuiteMessage(window, suite::window::kCloseRequest, 0);
    }
    // Any positive total holds the launcher open; zero or negative answers let it close.
    return total <= 0;
}

bool ManagerMayClose()
{
    const QList<Handle> windows = TopLevelWindows();
    for (Handle window : windows) {
        if (SendSuiteMessage(window, suite::window::kCloseQuery, 0) == suite::kBusyAnswer)
            return false;
    }
    return true;
}

} // namespace tessaly
