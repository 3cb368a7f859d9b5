// The running bar: its actions, the launcher-side suite operations, the first
// activation, the close protocol and the release of the plug-ins.
#include "launcher_bar.h"

#include "close_protocol.h"
#include "contracts/suite_contract.h"
#include "about_box.h"
#include "forms_tree.h"
#include "platform/prompt_service.h"
#include "platform/suite_message.h"
#include "platform/windows.h"
#include "window_list.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

namespace tessaly {
namespace {

constexpr int kNoToolCheckMs = 800;
constexpr int kInspectorTop = 88;

// Windows of the plug-ins: they answer the close query or name an owner.
bool IsPluginWindow(Handle window)
{
    // A window passes either by giving the suite answer to the close query or by naming a non-zero
    // owner; any other window is left alone by destroyToolWindows.
    return SendSuiteMessage(window, suite::window::kCloseQuery, 0) == suite::kSuiteAnswer ||
           SendSuiteMessage(window, suite::window::kOwner, 0) != 0;
}

} // namespace

TfSQLite3Main::~TfSQLite3Main()
{
    // Plug-in code must outlive its windows.
    destroyToolWindows();
    ReleaseTool(m_manager);
    ReleaseTool(m_architect);
    // Clears the installed log only while it is still this bar's, so a log installed by someone
    // else stays.
    if (InstalledErrorLog() == &m_log)
        InstallErrorLog(nullptr);
}

void TfSQLite3Main::destroyToolWindows()
{
    // Pointers are gathered first and deleted after the walk: deleting one window can delete
    // others, whose QPointer then reads null, and delete on null does nothing.
    QList<QPointer<QWidget>> windows;
    const QList<Handle> handles = TopLevelWindows();
    for (Handle handle : handles) {
        QWidget *window = LiveWidget(handle);
        if (window && window != this && window != m_inspector.get() && IsPluginWindow(handle))
            windows.append(window);
    }
    for (const QPointer<QWidget> &window : std::as_const(windows))
        delete window.data();
}

bool TfSQLite3Main::event(QEvent *event)
{
    if (event->type() != SuiteEvent::kType)
        return QWidget::event(event);
    auto *message = static_cast<SuiteEvent *>(event);
    // The operation's result becomes the message's answer, and returning true reports every suite
    // event handled.
    m_log.guard([&] { message->setAnswer(suiteOperation(message->operation(), message->argument())); });
    return true;
}

intptr_t TfSQLite3Main::suiteOperation(int operation, intptr_t argument)
{
    namespace op = suite::launcher;
    // Window and inspector operations answer 0, as does any unknown operation; only the import
    // questions answer with a value.
    switch (operation) {
    case op::kWindowCreated:
        m_windowList->add(argument);
        return 0;
    case op::kWindowClosed:
        m_windowList->remove(argument);
        return 0;
    case op::kWindowRetitled:
        m_windowList->retitle(argument);
        return 0;
    case op::kOpenDatabase:
        openDatabase(reinterpret_cast<const char *>(argument));
        return 0;
    case op::kInspectorShow:
        m_inspector->addOrRefresh(argument);
        return 0;
    case op::kInspectorRemove:
        m_inspector->remove(argument);
        return 0;
    case op::kImportItems:
        return m_imports.writeCaptions(reinterpret_cast<char *>(argument));
    case op::kImportModule:
        return m_imports.loadModule(argument);
    case op::kImportItemIndex:
        return m_imports.itemIndex(argument);
    case op::kToolActivated:
        m_lastTool = int32_t(argument);
        return 0;
    default:
        return 0;
    }
}

void TfSQLite3Main::openDatabase(const char *path)
{
    if (!m_manager.available())
        return;
    // The whole path: a cut one would name another file.
    const QByteArray copy(path ? path : "");
    // Always opens the manager, whatever m_lastTool holds, and sends the copied path to the window
    // openWindow answered.
    const Handle window = m_manager.openWindow(applicationWindow(), HandleOf(this), suite::kToolManager);
    SendSuiteMessage(window, suite::manager::kDatabasePath, reinterpret_cast<intptr_t>(copy.constData()));
}

void TfSQLite3Main::runTool(const Tdll_item &tool)
{
    if (tool.available())
        tool.openWindow(applicationWindow(), HandleOf(this), tool.toolCode);
}

void TfSQLite3Main::onRunManager()
{
    m_log.guard([this] { runTool(m_manager); });
}

void TfSQLite3Main::onRunCase()
{
    m_log.guard([this] { runTool(m_architect); });
}

void TfSQLite3Main::onShowInspector()
{
    // miInspector's check is then set from the real visibility, which also overrides the toggle
    // the entry made itself when clicked.
    m_inspector->setVisible(!m_inspector->isVisible());
    miInspector->setChecked(m_inspector->isVisible());
}

void TfSQLite3Main::onHelp()
{
    if (Prompts().openDocument(m_config.helpPath))
        return;
    // Without a program for web pages the user is told where the page is.
    const QString path = QDir::toNativeSeparators(m_config.helpPath);
    // A present file is offered for opening in a browser, a missing one is reported missing, both
    // with its native path.
    Prompts().info(QStringLiteral("The help page could not be opened."),
                   QFileInfo::exists(m_config.helpPath) ? QStringLiteral("Open it in a web browser: ") + path
                                                        : QStringLiteral("The file is missing: ") + path,
                   QStringLiteral("Help"));
}

void TfSQLite3Main::onAbout()
{
    // exec blocks until OK, and the dialog, parented to the bar, is destroyed on return.
    TfAbout about(this);
    about.exec();
}

void TfSQLite3Main::onMenu()
{
    m_menuButton->showMenu();
}

void TfSQLite3Main::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // m_started lets only the first activation of the bar run firstActivation.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_started)
        m_log.guard([this] { firstActivation(); });
}

void TfSQLite3Main::firstActivation()
{
    // Set first so an activation change while this runs does not start it again.
    m_started = true;
    m_inspector->show();
    m_inspector->move(m_inspector->x(), kInspectorTop);
    QTimer::singleShot(kNoToolCheckMs, this, &TfSQLite3Main::onNoToolCheck);
    // Reopens the tool whose code was saved last, but only when its plug-in is bound.
    if (m_manager.available() && m_manager.toolCode == m_lastTool)
        actRunManager->trigger();
    if (m_architect.available() && m_architect.toolCode == m_lastTool)
        actRunCase->trigger();
    // Linked after the first show, so the entry is checked at once.
    m_inspector->setLinkedEntry(miInspector);
}

void TfSQLite3Main::onNoToolCheck()
{
    // Run actions are hidden only for unbound tools, so with neither bound the program ends, if a
    // quit function was given.
    if (!actRunManager->isVisible() && !actRunCase->isVisible() && m_config.quit)
        m_config.quit();
}

void TfSQLite3Main::closeEvent(QCloseEvent *event)
{
    // When the close protocol refuses, the bar stays open and the last tool is not saved.
    if (!LauncherMayClose()) {
        event->ignore();
        return;
    }
    m_inspector->hide();
    hide();
    WriteLastTool(m_config.settingsPath, m_lastTool);
    event->accept();
    if (m_config.quit)
        m_config.quit();
}

} // namespace tessaly
