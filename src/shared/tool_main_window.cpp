/*
 * Holds the plug-in's application-window slot and the tool's main window, which talks to the
 * launcher through suite messages. AdoptApplicationWindow keeps the current slot value aside and
 * puts the launcher's in; the window's destructor writes the kept value back. The window deletes
 * itself on close, so an accepted close also restores the slot.
 */
#include "tool_main_window.h"

#include "window_utils.h"

#include <QCloseEvent>
#include <QMetaObject>

namespace tessaly {

intptr_t &ApplicationWindow()
{
    static intptr_t window = 0;
    return window;
}

intptr_t &SavedApplicationWindow()
{
    static intptr_t saved = 0;
    return saved;
}

void AdoptApplicationWindow(intptr_t launcherApplicationWindow)
{
    SavedApplicationWindow() = ApplicationWindow();
    ApplicationWindow() = launcherApplicationWindow;
}

ToolMainWindow::ToolMainWindow(Handle host, int32_t toolCode) : m_toolCode(toolCode)
{
    setHost(host);
    setAttribute(Qt::WA_DeleteOnClose);
    ApplyHintTimes(this);
}

ToolMainWindow::~ToolMainWindow()
{
    ApplicationWindow() = SavedApplicationWindow();
}

void ToolMainWindow::announceCreated()
{
    SendSuiteMessage(host(), suite::launcher::kWindowCreated, HandleOf(this));
}

intptr_t ToolMainWindow::suiteMessage(int operation, intptr_t argument)
{
    Q_UNUSED(argument);
    switch (operation) {
    case suite::window::kCloseRequest:
        // Answer first; the close itself runs once the query has returned.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        // Answers 1 at once; mayClose still decides in closeEvent whether the window really
        // closes.
        return 1;
    case suite::window::kCloseQuery:
        return suite::kSuiteAnswer;
    default:
        return 0;
    }
}

void ToolMainWindow::changeEvent(QEvent *event)
{
    SuiteWindow::changeEvent(event);
    // Only gaining activation is reported; losing it sends nothing.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        PostSuiteMessage(host(), suite::launcher::kToolActivated, m_toolCode);
}

void ToolMainWindow::closeEvent(QCloseEvent *event)
{
    // A refusal ignores the event, so the window stays open and the launcher is not told of a
    // close.
    if (!mayClose()) {
        event->ignore();
        return;
    }
    SendSuiteMessage(host(), suite::launcher::kWindowClosed, HandleOf(this));
    event->accept();
}

} // namespace tessaly
