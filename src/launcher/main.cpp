/*
 * Starts the launcher. A later start only asks the running one to restore its bar and exits;
 * otherwise it listens for such requests, installs the prompt service and runs the event loop with
 * the bar. Every event passes through notify, so once an error log is installed, exceptions thrown
 * by handlers go to that log.
 */
#include "launcher_bar.h"
#include "launcher_settings.h"
#include "platform/qt_prompt_service.h"
#include "platform/windows.h"
#include "single_instance.h"

#include <QApplication>

namespace {

// Errors that escape an event handler go to the launcher's log, never to a
// message box, and the program carries on.
class LauncherApplication final : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        bool handled = false;
        const tessaly::ErrorLog *log = tessaly::InstalledErrorLog();
        if (!log)
            return QApplication::notify(receiver, event);
        // guard catches what the handler throws and logs it; handled then stays false, so the
        // event counts as unhandled.
        log->guard([&] { handled = QApplication::notify(receiver, event); });
        return handled;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    LauncherApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tessaly"));
    // Closing the last window does not end the loop; it ends through quit, which ProgramConfig
    // hands the bar.
    QApplication::setQuitOnLastWindowClosed(false);

    tessaly::SingleInstance instance;
    if (instance.askRunningToRestore())
        return 0;
    instance.listen();

    tessaly::QtPromptService prompts;
    tessaly::InstallPromptService(&prompts);
    int status = 0;
    {
        tessaly::TfSQLite3Main bar(tessaly::ProgramConfig());
        QObject::connect(&instance, &tessaly::SingleInstance::restoreRequested, &bar,
                         [&bar] { tessaly::BringToFront(tessaly::HandleOf(&bar)); });
        bar.show();
        bar.activateWindow();
        status = QApplication::exec();
    }
    tessaly::InstallPromptService(nullptr);
    return status;
}
