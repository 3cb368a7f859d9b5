#pragma once

#include "suite_window.h"

#include <QMainWindow>

namespace tessaly {

// The main window of a tool plug-in: announces itself to the launcher in the
// fixed order (created 0, shown 88, active 886, closed 1, destroyed 89),
// answers the launcher's close query and gives the plug-in's application
// window back when it is destroyed.
class ToolMainWindow : public SuiteWindow<QMainWindow> {
    Q_OBJECT

public:
    ToolMainWindow(Handle host, int32_t toolCode);
    ~ToolMainWindow() override;

    int32_t toolCode() const { return m_toolCode; }
    // Sends the window-list entry (0); called once the window has its caption.
    void announceCreated();

protected:
    // Whether the window may close now; the launcher's close request and the
    // user's close both go through it.
    virtual bool mayClose() { return true; }
    intptr_t suiteMessage(int operation, intptr_t argument) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    int32_t m_toolCode;
};

// The plug-in's application-window slot: a tool window adopts the launcher's
// application window while it exists and gives the saved one back when destroyed.
intptr_t &ApplicationWindow();
intptr_t &SavedApplicationWindow();
void AdoptApplicationWindow(intptr_t launcherApplicationWindow);

} // namespace tessaly
