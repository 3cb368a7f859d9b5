/*
 * Builds and drives the SQL builder window. The constructor creates the actions first, then the
 * menu and toolbar that reuse them, then two tab pages: the drawing area and the SQL editor with
 * its result pane. Open attaches the window to a host, shows it and at once offers the table
 * chooser. One menu serves the toolbar button, F8, F10 and right clicks on the area. Opening that
 * menu records the focused panel for the tick entries, and the suite's messages reach the window
 * through suiteMessage.
 */
#include "sql_builder.h"

#include "builder_area.h"
#include "table_chooser.h"
#include "icon_set.h"
#include "edit_filters.h"
#include "result_lexer.h"
#include "sql_panes.h"
#include "sql_text.h"
#include "sql_window_bridge.h"
#include "sqlite/sqlite_connection.h"
#include "window_utils.h"

#include "qsci.h"
#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessaly {
namespace {

// Starting height in pixels of the result pane; the editor above it starts at 300.
constexpr int kResultHeight = 96;
const QColor kRunColour(0x27, 0xae, 0x60);
const QColor kViewColour(0x29, 0x80, 0xb9);
// Added to the window's position to place the F10 popup menu.
const QPoint kPopupOffset(16, 32);

} // namespace

QWidget *OpenSqlBuilder(QWidget *manager, SqliteConnection *conn, Handle host)
{
    return TfSQLbuilder::Open(manager, conn, host);
}

// Creates the window, gives it a host, shows it and opens the table chooser, so a new builder
// starts by asking for its first table.
TfSQLbuilder *TfSQLbuilder::Open(QWidget *manager, SqliteConnection *conn, Handle host)
{
    auto *builder = new TfSQLbuilder(manager, conn);
    // With no host given, the manager window is asked for its owner through a suite message with
    // argument 0.
    if (!host && manager)
        host = SendSuiteMessage(HandleOf(manager), suite::window::kOwner, 0);
    builder->setHost(host);
    // Only the vertical position follows the manager; x stays where the window already is.
    if (manager)
        builder->move(builder->x(), manager->y());
    KeepClearOfBar(builder);
    builder->show();
    // Joins are redrawn and the chooser offered only once the window is shown.
    builder->m_area->redrawJoins();
    builder->onInsertTable();
    return builder;
}

// m_database keeps the connection's database as it was at construction (an empty string for a null
// connection); onRunSQL compares against it later.
TfSQLbuilder::TfSQLbuilder(QWidget *manager, SqliteConnection *conn)
    : SuiteWindow<QWidget>(manager, Qt::Window), m_owner(HandleOf(manager)), m_conn(conn),
      m_database(conn ? conn->database() : QString())
{
    setObjectName(QStringLiteral("TfSQLbuilder"));
    // Closing the window also deletes it, so closeEvent is its last chance to save state.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral(" SQL builder (create VIEW)"));
    ApplyHintTimes(this);
    setMinimumSize(320, 240);

    // The order matters: the menu and toolbar add actions that must already exist, the toolbar
    // reads m_menu, and the SQL page must create m_editor before the connection below uses it.
    buildActions();
    buildMenu();
    buildToolbar();
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    m_pages->addTab(buildDrawingPage(), QStringLiteral("Builder"));
    m_pages->addTab(buildSqlPage(), QStringLiteral("SQL command"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_pages, 1);

    // Run's enabled state depends on the tab and the editor text, so both signals recheck it; the
    // call after them sets the initial state.
    connect(m_pages, &QTabWidget::currentChanged, this, &TfSQLbuilder::updateActions);
    connect(m_editor, &QsciScintilla::textChanged, this, &TfSQLbuilder::updateActions);
    updateActions();

    SetFormHint(this, QStringLiteral("S3BUILDER"));
    LoadFormSize(this, QSize(760, 520));
    // Runs after the saved size is loaded, so it acts on the final geometry.
    KeepClearOfBar(this);
}

// Creates every action the window uses and connects each one to its handler. The two tick entries
// share onTickAll through lambdas, and the Load and Save SQL proxies come ready from sqlpane and
// get no connection here.
void TfSQLbuilder::buildActions()
{
    using sqlpane::MakeAction;
    m_actInsertTable = MakeAction(this, "actInsertTable", QStringLiteral("Insert table"), QStringLiteral("Insert table..."));
    m_actInsertTable->setIcon(ThemeIcon(QStringLiteral("insert-table")));
    m_actCreateSQL = MakeAction(this, "actCreateSQL", QStringLiteral("Create SQL command"),
                                QStringLiteral("Create select SQL command."));
    m_actCreateSQL->setShortcut(QKeySequence(Qt::Key_F5));
    m_actCreateSQL->setIcon(ThemeIcon(QStringLiteral("format-text-code")));
    m_actCreateViewSQL = MakeAction(this, "actCreateViewSQL", QStringLiteral("Create View"),
                                    QStringLiteral("Create View SQL command."));
    m_actCreateViewSQL->setIcon(ThemeIcon({QStringLiteral("view-visible"), kViewColour, QStringLiteral("emblem-added")}));
    m_actRunSQL = MakeAction(this, "actRunSQL", QStringLiteral("Execute!"), QStringLiteral("Run SQL command."));
    // Both Return keys run the statement, the main one and the keypad Enter.
    m_actRunSQL->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    m_actRunSQL->setIcon(ThemeIcon({QStringLiteral("media-playback-start"), kRunColour}));
    m_actSaveb = MakeAction(this, "actSaveb", QStringLiteral("Save SQL"), QStringLiteral("Save SQL builder file."));
    m_actSaveb->setIcon(ThemeIcon(QStringLiteral("document-save")));
    m_actLoadb = MakeAction(this, "actLoadb", QStringLiteral("Load SQL"), QStringLiteral("Load SQL builder file."));
    m_actLoadb->setIcon(ThemeIcon(QStringLiteral("document-open")));
    m_actMenu = MakeAction(this, "actMenu", QStringLiteral("Menu"), QStringLiteral("Menu."));
    m_actMenu->setShortcut(QKeySequence(Qt::Key_F8));
    m_actPopup = MakeAction(this, "actPopup", QStringLiteral("Menu"), QStringLiteral("Menu."));
    m_actPopup->setShortcut(QKeySequence(Qt::Key_F10));
    // These texts are only defaults; updateTickEntries rewrites them each time the menu opens.
    m_selectAll = MakeAction(this, "mSelectALL", QStringLiteral("Select all fields"), QString());
    m_unselectAll = MakeAction(this, "mUnselectAll", QStringLiteral("Unselect all fields"), QString());
    m_actLoadSQL = sqlpane::LoadSqlProxy(this);
    m_actSaveSQL = sqlpane::SaveSqlProxy(this);
    m_actClose = MakeAction(this, "actClose", QStringLiteral("Close"), QStringLiteral("Close."));

    connect(m_actInsertTable, &QAction::triggered, this, &TfSQLbuilder::onInsertTable);
    connect(m_actCreateSQL, &QAction::triggered, this, &TfSQLbuilder::onCreateSQL);
    connect(m_actCreateViewSQL, &QAction::triggered, this, &TfSQLbuilder::onCreateView);
    connect(m_actRunSQL, &QAction::triggered, this, &TfSQLbuilder::onRunSQL);
    connect(m_actSaveb, &QAction::triggered, this, &TfSQLbuilder::onSaveb);
    connect(m_actLoadb, &QAction::triggered, this, &TfSQLbuilder::onLoadb);
    connect(m_actMenu, &QAction::triggered, this, &TfSQLbuilder::onMenu);
    connect(m_actPopup, &QAction::triggered, this, &TfSQLbuilder::onPopup);
    connect(m_selectAll, &QAction::triggered, this, [this] { onTickAll(true); });
    connect(m_unselectAll, &QAction::triggered, this, [this] { onTickAll(false); });
    connect(m_actClose, &QAction::triggered, this, &QWidget::close);
    // Keys work anywhere in the window, also inside the editor.
    for (QAction *action : {m_actCreateSQL, m_actRunSQL, m_actMenu, m_actPopup}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
}

// Builds the single menu that the toolbar button, the F8 and F10 keys and right clicks on the
// drawing area all show.
void TfSQLbuilder::buildMenu()
{
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("pm"));
    m_menu->addActions({m_actInsertTable, m_actCreateSQL, m_actCreateViewSQL});
    m_menu->addSeparator();
    m_menu->addAction(m_actRunSQL);
    m_menu->addSeparator();
    m_menu->addActions({m_selectAll, m_unselectAll});
    m_menu->addSeparator();
    m_menu->addActions({m_actLoadSQL, m_actSaveSQL});
    m_menu->addSeparator();
    m_menu->addAction(m_actClose);
    // Just before the menu appears, the tick entries are retargeted to the focused panel and Run's
    // state is rechecked.
    connect(m_menu, &QMenu::aboutToShow, this, &TfSQLbuilder::updateTickEntries);
}

// Fills the toolbar from sqlpane::MakeMenuToolBar, which also supplies the button that onMenu
// opens. The view name box on it is read by onCreateView and passed to RunIntoPane.
void TfSQLbuilder::buildToolbar()
{
    const sqlpane::MenuToolBar bar = sqlpane::MakeMenuToolBar(this, m_menu, m_actMenu->toolTip());
    m_toolbar = bar.toolbar;
    m_menuButton = bar.menuButton;
    m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_toolbar->addAction(m_actInsertTable);
    m_toolbar->addSeparator();
    m_toolbar->addActions({m_actCreateSQL, m_actCreateViewSQL, m_actRunSQL});
    // Only Run shows its text beside its icon; if its widget is not a QToolButton it keeps the
    // icon-only style.
    if (auto *run = qobject_cast<QToolButton *>(m_toolbar->widgetForAction(m_actRunSQL)))
        run->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toolbar->addSeparator();
    m_toolbar->addActions({m_actLoadb, m_actSaveb});
    m_toolbar->addSeparator();

    auto *label = new QLabel(QStringLiteral("View name:"), m_toolbar);
    label->setContentsMargins(6, 0, 4, 0);
    m_viewName = new QLineEdit(m_toolbar);
    m_viewName->setObjectName(QStringLiteral("eViewName"));
    m_viewName->setMaximumWidth(200);
    label->setBuddy(m_viewName);
    InstallNameKeyFilter(m_viewName);
    m_toolbar->addWidget(label);
    m_toolbar->addWidget(m_viewName);
}

// The drawing page: the builder area inside a scroll area. A right click opens the shared menu at
// the clicked point.
QWidget *TfSQLbuilder::buildDrawingPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheetBuild"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroller = new QScrollArea(page);
    m_scroller->setObjectName(QStringLiteral("ScrollBox1"));
    m_area = new BuilderArea(m_scroller);
    m_scroller->setWidget(m_area);
    m_area->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_area, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &position) { m_menu->popup(m_area->mapToGlobal(position)); });
    // The panel pointer that placeTable returns is dropped by this connection.
    connect(m_area->chooser(), &TableChooser::chosen, this, &TfSQLbuilder::placeTable);
    layout->addWidget(m_scroller);
    return page;
}

// The SQL page: the editor above the result pane in a vertical splitter whose panes cannot
// collapse. Extra height goes to the editor only.
QWidget *TfSQLbuilder::buildSqlPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheetSQL"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new QSplitter(Qt::Vertical, page);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->setChildrenCollapsible(false);
    // The completion lambda reads m_editor when it runs, by which time this assignment has
    // finished.
    m_editor = sqlpane::MakeSqlEditor(splitter, QStringLiteral("SQLcmd"),
                                      [this] { return sqlw::CompleteSQL(m_editor, m_owner); });
    sqlpane::AttachCopyMenu(m_editor);
    const sqlpane::ResultPanel result =
        sqlpane::MakeResultPanel(splitter, QStringLiteral(" SQL result"), QStringLiteral("SQLresult"));
    m_result = result.pane;
    m_resultLexer = result.lexer;
    sqlpane::AttachCopyMenu(m_result);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    splitter->setSizes({300, kResultHeight});
    layout->addWidget(splitter);
    return page;
}

// Sends operation to the manager window with the address of a stack TTableParams that holds name,
// and returns the list written into it. If nothing fills the list, the result is empty.
QStringList TfSQLbuilder::askOwner(int operation, const QString &name) const
{
    TTableParams params{name, {}};
    SendSuiteMessage(m_owner, operation, reinterpret_cast<intptr_t>(&params));
    return params.list;
}

bool TfSQLbuilder::sqlPageShown() const
{
    // Index 1 is the "SQL command" tab, the second one added in the constructor.
    return m_pages->currentIndex() == 1;
}

void TfSQLbuilder::updateActions()
{
    // Whitespace alone counts as empty, so Run needs real text on the SQL page.
    m_actRunSQL->setEnabled(sqlPageShown() && !m_editor->text().trimmed().isEmpty());
}

// The tick entries name the focused panel's table and act on it; without one
// they are disabled.
void TfSQLbuilder::updateTickEntries()
{
    updateActions();
    // m_tickPanel is a QPointer, so if the panel closes while the menu is open, onTickAll finds
    // null and does nothing.
    m_tickPanel = m_area->focusedPanel();
    const QString table = m_tickPanel ? m_tickPanel->table() : QString();
    m_selectAll->setText(m_tickPanel ? QStringLiteral("Select all fields of ") + table
                                     : QStringLiteral("Select all fields"));
    m_unselectAll->setText(m_tickPanel ? QStringLiteral("Unselect all fields of ") + table
                                       : QStringLiteral("Unselect all fields"));
    m_selectAll->setEnabled(m_tickPanel);
    m_unselectAll->setEnabled(m_tickPanel);
}

void TfSQLbuilder::onTickAll(bool ticked)
{
    if (m_tickPanel)
        m_tickPanel->setAllTicked(ticked);
}

void TfSQLbuilder::showSqlPage()
{
    m_pages->setCurrentIndex(1);
}

void TfSQLbuilder::onMenu()
{
    m_menuButton->showMenu();
}

// F10 opens the menu near the window's top left corner rather than at the mouse.
void TfSQLbuilder::onPopup()
{
    m_menu->popup(pos() + kPopupOffset);
}

int TfSQLbuilder::suiteKind() const
{
    return suite::kSqlBuilder;
}

// Handles messages from the suite. Only kShowSqlPage answers 1; kCloseQuery answers the busy value
// while a modal dialog is open; every other operation answers 0.
intptr_t TfSQLbuilder::suiteMessage(int operation, intptr_t argument)
{
    switch (operation) {
    case suite::manager::kSchemaChanged:
        m_area->redrawJoins();
        return 0;
    case suite::window::kSqlEditorTarget:
        sqlw::SetEditorTarget(m_editor);
        return 0;
    case suite::window::kShowSqlPage:
        showSqlPage();
        return 1;
    case suite::window::kInternal:
        // The item is looked up among the live joins: a stale address does nothing.
        m_area->openJoinEditor(m_area->joinAt(argument));
        return 0;
    case suite::window::kCloseQuery:
        // The error dialog of a run keeps the manager window open.
        return HoldsModalDialog(this) ? suite::kBusyAnswer : 0;
    default:
        return 0;
    }
}

// Closes every panel and saves the window size before the close goes ahead; the deletion itself
// follows from WA_DeleteOnClose.
void TfSQLbuilder::closeEvent(QCloseEvent *event)
{
    m_area->closeAll();
    SaveFormSize(this);
    event->accept();
}

} // namespace tessaly
