// Building the bar: its actions, menu, toolbar, place on the screen and the
// binding of the plug-ins, in the order the bar is created.
#include "launcher_bar.h"

#include "contracts/suite_contract.h"
#include "window_utils.h"
#include "forms_tree.h"
#include "launcher_look.h"
#include "window_list.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace tessaly {
namespace {

constexpr char kTitle[] = "Tessaly Manager";
constexpr int kBarLeft = 8;
constexpr int kClientHeight = 64;
constexpr int kMinimumWidth = 500;

} // namespace

// m_config is declared before m_log, so it is moved in first and m_log is built from the settings
// path already inside it.
TfSQLite3Main::TfSQLite3Main(LauncherConfig config)
    : m_config(std::move(config)), m_log(m_config.settingsPath), m_lastTool(suite::kToolManager)
{
    setObjectName(QStringLiteral("TfSQLite3Main"));
    ApplyHintLook();
    ApplyHintTimes(this);
    InstallErrorLog(&m_log);
    setWindowTitle(QString::fromLatin1(kTitle));
    QGuiApplication::setApplicationDisplayName(QString::fromLatin1(kTitle));
    setWindowIcon(LauncherIcon());
    ApplyPanelLook(this);
    // A parentless window owned through unique_ptr; its handle is what the tools receive as their
    // application window.
    m_applicationWindow = std::make_unique<QWidget>();
    m_applicationWindow->setObjectName(QStringLiteral("TApplication"));
    m_applicationWindow->setWindowTitle(QString::fromLatin1(kTitle));
    // Order matters: the menu uses actMenu and the other actions, the toolbar takes the menu, and
    // placeOnScreen sizes the toolbar.
    createActions();
    createMenu();
    createToolBar();
    placeOnScreen();
    // Replaces the kToolManager default set in the initialiser list.
    m_lastTool = ReadLastTool(m_config.settingsPath);
    // Binding needs m_images from createActions, since a bound tool's picture is appended to it.
    bindTool(m_manager, QStringLiteral("sqlmgr.so"), actRunManager);
    m_imports.discover(m_config.folder);
    bindTool(m_architect, QStringLiteral("sqlarch.so"), actRunCase);
    // Comes after binding because bindTool sets the run actions' captions.
    HideButtonCaptions(m_toolBar);
    // Created last and without a parent, so the inspector is a separate top-level window the bar
    // owns through unique_ptr.
    m_inspector = std::make_unique<TfInspect>();
}

QAction *TfSQLite3Main::newAction(const char *name, const QString &caption, const QString &hint)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    action->setToolTip(hint);
    action->setStatusTip(hint);
    return action;
}

void TfSQLite3Main::createActions()
{
    // The indexing below takes each BarImage value as its position in this list, so the three
    // icons must keep this order.
    m_images = {BarIcon(kAboutImage), BarIcon(kHelpImage), BarIcon(kInspectorImage)};
    actRunManager = newAction("actRunManager", QStringLiteral("SQLite3 database manager"),
                              QStringLiteral("SQLite3 database manager"));
    actRunCase = newAction("actRunCase", QStringLiteral("SQLite3 database architect"),
                           QStringLiteral("SQLite3 database architect (case studio)."));
    actShowInspector = newAction("actShowInspector", QStringLiteral("Show / hide forms inspector"),
                                 QStringLiteral("Show / hide forms inspector."));
    actHelp = newAction("actHelp", QStringLiteral("Help"), QStringLiteral("SQLite3 database - SQL commands + functions."));
    actAbout = newAction("actAbout", QStringLiteral("About..."), QStringLiteral("About Tessaly..."));
    // F10 works only because actMenu is added to the bar below; an action added to no widget has
    // no active shortcut.
    actMenu = newAction("actMenu", QStringLiteral("Main menu (F10)"), QString());
    actMenu->setShortcut(Qt::Key_F10);
    actAbout->setIcon(m_images[kAboutImage]);
    actHelp->setIcon(m_images[kHelpImage]);
    actShowInspector->setIcon(m_images[kInspectorImage]);
    addAction(actMenu);
    connect(actRunManager, &QAction::triggered, this, &TfSQLite3Main::onRunManager);
    connect(actRunCase, &QAction::triggered, this, &TfSQLite3Main::onRunCase);
    connect(actShowInspector, &QAction::triggered, this, &TfSQLite3Main::onShowInspector);
    connect(actHelp, &QAction::triggered, this, &TfSQLite3Main::onHelp);
    connect(actAbout, &QAction::triggered, this, &TfSQLite3Main::onAbout);
    connect(actMenu, &QAction::triggered, this, &TfSQLite3Main::onMenu);
}

void TfSQLite3Main::createMenu()
{
    m_mainMenu = new QMenu(this);
    m_mainMenu->setObjectName(QStringLiteral("mainMenu"));
    auto *windows = new QMenu(QStringLiteral("Window list"), m_mainMenu);
    windows->setObjectName(QStringLiteral("WindowsList"));
    m_mainMenu->addMenu(windows);
    // WindowList gets the submenu; the created, closed and retitled window operations are
    // forwarded to it.
    m_windowList = new WindowList(windows);
    // A separate checkable copy of actShowInspector: it forwards its trigger, and onShowInspector
    // then sets its check from the inspector's real visibility, so the toolbar button itself stays
    // uncheckable.
    miInspector = newAction("miInspector", actShowInspector->text(), actShowInspector->toolTip());
    miInspector->setCheckable(true);
    miInspector->setIcon(actShowInspector->icon());
    connect(miInspector, &QAction::triggered, actShowInspector, &QAction::trigger);
    m_mainMenu->addAction(miInspector);
    m_mainMenu->addSeparator();
    m_mainMenu->addActions({actRunManager, actRunCase});
    m_mainMenu->addSeparator();
    m_mainMenu->addActions({actHelp, actAbout});
    m_mainMenu->addSeparator();
    miClose = newAction("miClose", QStringLiteral("Close"), QString());
    // Closing goes through closeEvent, so the close protocol still decides.
    connect(miClose, &QAction::triggered, this, &QWidget::close);
    m_mainMenu->addAction(miClose);
}

void TfSQLite3Main::createToolBar()
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("tbMain"));
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setMovable(false);
    m_menuButton = new QToolButton(m_toolBar);
    m_menuButton->setObjectName(QStringLiteral("bMenu"));
    m_menuButton->setText(actMenu->text());
    m_menuButton->setToolTip(QStringLiteral("main menu"));
    m_menuButton->setMenu(m_mainMenu);
    // InstantPopup opens the menu on any press; onMenu opens the same menu for F10.
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_toolBar->addWidget(m_menuButton);
    m_toolBar->addSeparator();
    m_toolBar->addActions({actRunManager, actRunCase});
    m_toolBar->addSeparator();
    m_toolBar->addAction(actShowInspector);
    m_toolBar->addSeparator();
    m_toolBar->addActions({actHelp, actAbout});
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_toolBar);
}

void TfSQLite3Main::placeOnScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->geometry().width() : 1024;
    setMinimumWidth(kMinimumWidth);
    setFixedHeight(kClientHeight);
    m_toolBar->setFixedHeight(kClientHeight);
    // Width is the primary screen's width less kBarLeft on each side, at least kMinimumWidth: 1920
    // gives 1904, 800 gives 784, and with no screen 1024 gives 1008.
    resize(std::max(screenWidth - 2 * kBarLeft, kMinimumWidth), kClientHeight);
    move(kBarLeft, 0);
}

// Answers the index of the image just appended, e.g. 3 right after the three bar images.
int TfSQLite3Main::appendImage(const QIcon &image)
{
    m_images.append(image);
    return int(m_images.size()) - 1;
}

void TfSQLite3Main::bindTool(Tdll_item &tool, const QString &fileName, QAction *run)
{
    tool = BindTool(m_config.folder, fileName);
    // Visibility records whether the tool is bound; onNoToolCheck later reads it to end the
    // program when neither tool is.
    run->setVisible(tool.available());
    if (!tool.available())
        return;
    run->setText(tool.caption);
    run->setToolTip(tool.hint);
    run->setStatusTip(tool.hint);
    // A tool without a picture leaves its run action without an icon.
    if (tool.picture)
        run->setIcon(m_images[appendImage(ToolRunIcon(*tool.picture, tool.toolCode))]);
}

} // namespace tessaly
