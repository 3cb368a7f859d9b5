/*
 * Builds the shared body of a modeless SQL tool window: a first page that a subclass fills, an SQL
 * page with an editor above a result pane, and a tool bar and pop-up menu driven by the same
 * QAction objects. A subclass constructs it, then calls prepare to place it, refill the table list
 * from the owning manager and select a table. Build writes the subclass's statement() into the
 * editor and switches to the SQL page. Run hands the editor text to RunIntoPane on the connection
 * and closes the window when that returns true. updateActions is re-run on page, table and editor
 * changes, so Build is live only on the first page and Run only on the SQL page.
 */
#include "sql_command_dialog.h"

#include "icon_set.h"
#include "manager_icons.h"
#include "result_lexer.h"
#include "edit_filters.h"
#include "sql_panes.h"
#include "sql_text.h"
#include "sql_window_bridge.h"
#include "sqlite/sqlite_connection.h"
#include "window_utils.h"

#include "qsci.h"
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessaly {

namespace {

// Starting height in pixels of the result pane; the editor starts at 300, and with stretch factors
// 1 and 0 the editor takes all later growth.
constexpr int kResultPanelHeight = 72;
const QColor kRunColour(0x27, 0xae, 0x60);

// Shows the action's tool bar button as text without its icon. widgetForAction yields null when
// the action is not on the bar, and then the checked cast makes this do nothing.
void TextOnly(QToolBar *toolbar, QAction *action)
{
    if (auto *button = qobject_cast<QToolButton *>(toolbar->widgetForAction(action)))
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
}

} // namespace

// m_database keeps the connection's database as it was at opening and is handed to
// RefuseOtherDatabase on each run; with no connection it stays empty.
SqlCommandDialog::SqlCommandDialog(QWidget *owner, SqliteConnection *conn, const Texts &texts)
    : SuiteWindow<QWidget>(owner, Qt::Window | Qt::Tool), m_owner(HandleOf(owner)), m_conn(conn),
      m_database(conn ? conn->database() : QString())
{
    // The dialog is deleted once closed, so closeEvent is the last point at which it can save its
    // size.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(texts.caption);
    ApplyHintTimes(this);
    setMinimumSize(240, 200);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // buildActions creates m_menu and m_actMenu, which buildToolbar reads, so the two calls must
    // stay in this order.
    buildActions(texts);
    buildToolbar();
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_firstPage = new QWidget(m_pages);
    m_firstPage->setObjectName(QStringLiteral("TabSheet1"));
    m_tables = new QComboBox(m_firstPage);
    m_tables->setObjectName(QStringLiteral("eTables"));
    m_tables->setEditable(false);
    InstallMoveOnEnter(m_tables);
    m_pages->addTab(m_firstPage, texts.firstPage);
    // The SQL page must stay at tab index 1: sqlPageShown and showSqlPage both use that index.
    m_pages->addTab(buildSqlPage(texts.editorHeading), QStringLiteral("SQL command"));
    layout->addWidget(m_toolbar);
    layout->addWidget(m_pages, 1);

    // Each of these three changes can flip which of Build and Run is enabled.
    connect(m_pages, &QTabWidget::currentChanged, this, &SqlCommandDialog::updateActions);
    connect(m_tables, &QComboBox::currentIndexChanged, this, &SqlCommandDialog::updateActions);
    connect(m_editor, &QsciScintilla::textChanged, this, &SqlCommandDialog::updateActions);

    SetFormHint(this, texts.formHint);
    // texts.size is used only until a size has been stored for this form.
    LoadFormSize(this, texts.size);
    KeepClearOfBar(this);
}

SqlCommandDialog::~SqlCommandDialog() = default;

void SqlCommandDialog::buildActions(const Texts &texts)
{
    m_actBuild = sqlpane::MakeAction(this, texts.buildName, texts.buildCaption, texts.buildHint);
    m_actBuild->setShortcut(QKeySequence(Qt::Key_F5));
    m_actBuild->setIcon(ActionIcon(texts.buildIcon));
    connect(m_actBuild, &QAction::triggered, this, &SqlCommandDialog::onBuild);

    m_actRunSQL = sqlpane::MakeAction(this, "actRunSQL", QStringLiteral("Execute!"), QStringLiteral("Run SQL command."));
    // Both Return keys, on the main keyboard and on the keypad, run the command.
    m_actRunSQL->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    m_actRunSQL->setIcon(ThemeIcon({QStringLiteral("media-playback-start"), kRunColour}));
    connect(m_actRunSQL, &QAction::triggered, this, &SqlCommandDialog::onRunSQL);

    // The tool bar's button reads "Menu (F8)" in both dialogs, so F8 works in both.
    m_actMenu = sqlpane::MakeAction(this, "actMenu", QStringLiteral("Menu"), QStringLiteral("Menu."));
    m_actMenu->setShortcut(QKeySequence(Qt::Key_F8));
    connect(m_actMenu, &QAction::triggered, this, &SqlCommandDialog::onMenu);

    m_actLoadSQL = sqlpane::LoadSqlProxy(this);
    m_actSaveSQL = sqlpane::SaveSqlProxy(this);
    m_actClose = sqlpane::MakeAction(this, "actClose", QStringLiteral("Close"), QStringLiteral("Close."));
    // Close goes through close(), so closeEvent saves the size before the dialog is deleted.
    connect(m_actClose, &QAction::triggered, this, &QWidget::close);

    // Keys work anywhere in the dialog, also inside the editor.
    for (QAction *action : {m_actBuild, m_actRunSQL, m_actMenu}) {
        action->setShortcutContext(Qt::WindowShortcut);
        // m_actMenu is added to neither the tool bar nor the menu here, so this addAction is what
        // gives F8 its effect.
        addAction(action);
    }

    // Menu order is build, run, load and save, close, split by separators; the tool bar's menu
    // button and F8 both open it.
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    m_menu->addAction(m_actBuild);
    m_menu->addSeparator();
    m_menu->addAction(m_actRunSQL);
    m_menu->addSeparator();
    m_menu->addAction(m_actLoadSQL);
    m_menu->addAction(m_actSaveSQL);
    m_menu->addSeparator();
    m_menu->addAction(m_actClose);
}

void SqlCommandDialog::buildToolbar()
{
    // The menu button is kept so onMenu can pop the menu from it.
    const sqlpane::MenuToolBar bar = sqlpane::MakeMenuToolBar(this, m_menu, m_actMenu->toolTip());
    m_toolbar = bar.toolbar;
    m_menuButton = bar.menuButton;
    m_toolbar->addAction(m_actBuild);
    m_toolbar->addAction(m_actRunSQL);
    // This must come after addAction, since widgetForAction finds the button only once the action
    // is on the bar.
    TextOnly(m_toolbar, m_actRunSQL);
    m_toolbar->addSeparator();
    m_toolbar->addAction(m_actLoadSQL);
    m_toolbar->addAction(m_actSaveSQL);
}

QWidget *SqlCommandDialog::buildSqlPage(const QString &heading)
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("TabSheet2"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *splitter = new QSplitter(Qt::Vertical, page);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    // Neither the editor nor the result pane can be dragged down to zero height.
    splitter->setChildrenCollapsible(false);

    auto *editorPanel = new QWidget(splitter);
    auto *editorLayout = new QVBoxLayout(editorPanel);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    editorLayout->setSpacing(0);
    QLabel *title = sqlpane::MakeHeading(editorPanel, heading);
    title->setObjectName(QStringLiteral("lSQL"));
    editorLayout->addWidget(title);
    // The lambda captures this and reads m_editor when it is called, so it sees the editor this
    // call returns.
    m_editor = sqlpane::MakeSqlEditor(editorPanel, QStringLiteral("SQLcmd"),
                                      [this] { return sqlw::CompleteSQL(m_editor, m_owner); });
    sqlpane::AttachCopyMenu(m_editor);
    editorLayout->addWidget(m_editor, 1);

    const sqlpane::ResultPanel result =
        sqlpane::MakeResultPanel(splitter, QStringLiteral(" SQL result"), QStringLiteral("SQLresult"));
    result.panel->setObjectName(QStringLiteral("Panel1"));
    result.title->setObjectName(QStringLiteral("lResult"));
    m_result = result.pane;
    m_resultLexer = result.lexer;
    sqlpane::AttachCopyMenu(m_result);

    // Extra height goes to the editor; the result pane keeps its starting height as the window
    // grows.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    splitter->setSizes({300, kResultPanelHeight});
    layout->addWidget(splitter);
    return page;
}

// A second, focusable button bound to m_actBuild for a subclass's first page; as the action's
// default button it follows the action's text, icon and enabled state.
QToolButton *SqlCommandDialog::buildButton(QWidget *parent) const
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("bBuild"));
    button->setDefaultAction(m_actBuild);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

void SqlCommandDialog::prepare(Handle host, const QString &table)
{
    // With no host given, the owner is asked for one.
    if (!host && m_owner)
        host = SendSuiteMessage(m_owner, suite::window::kOwner, 0);
    setHost(host);
    // Aligns the dialog's top with its parent's and keeps the current x.
    if (QWidget *owner = parentWidget())
        move(x(), owner->y());
    KeepClearOfBar(this);
    // clear() and setCurrentIndex below also fire currentIndexChanged, which runs updateActions
    // again once the list is settled.
    updateActions();
    // The current items go to the owner as the starting list; if the owner leaves params.list
    // alone, the same items come back.
    QStringList items;
    for (int i = 0; i < m_tables->count(); ++i)
        items << m_tables->itemText(i);
    m_tables->clear();
    m_tables->addItems(askOwner(suite::manager::kTableNames, QString(), items));
    // findText gives -1 for a name not in the list, which leaves no table selected and so Build
    // disabled.
    m_tables->setCurrentIndex(m_tables->findText(table, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

QStringList SqlCommandDialog::askOwner(int operation, const QString &name, const QStringList &list) const
{
    // params lives on this stack frame, so the owner must fill it before SendSuiteMessage returns;
    // the message's return value is ignored.
    TTableParams params{name, list};
    SendSuiteMessage(m_owner, operation, reinterpret_cast<intptr_t>(&params));
    return params.list;
}

bool SqlCommandDialog::sqlPageShown() const
{
    return m_pages->currentIndex() == 1;
}

void SqlCommandDialog::updateActions()
{
    // Example: on the first page with a non-blank name and table "people", Build is on and Run
    // off; on the SQL page with an empty editor both are off.
    m_actBuild->setEnabled(!sqlPageShown() && !IsBlank(newName()) && !IsBlank(m_tables->currentText()));
    m_actRunSQL->setEnabled(sqlPageShown() && !IsBlank(m_editor->text()));
}

void SqlCommandDialog::showSqlPage()
{
    m_pages->setCurrentIndex(1);
}

void SqlCommandDialog::onBuild()
{
    // Replaces whatever the editor held, edits included.
    m_editor->setText(statement());
    showSqlPage();
    m_editor->setFocus();
}

void SqlCommandDialog::onRunSQL()
{
    // With no connection, or when RefuseOtherDatabase refuses the run, nothing runs and the dialog
    // is only brought to the front.
    if (!m_conn || sqlpane::RefuseOtherDatabase(m_conn, m_database, m_result)) {
        raise();
        activateWindow();
        return;
    }
    // newName() goes with the run for the manager to select; a true result closes the dialog,
    // otherwise it stays open and is raised.
    if (sqlpane::RunIntoPane(m_owner, m_conn, m_editor, m_result, m_resultLexer, newName())) {
        close();
        return;
    }
    raise();
    activateWindow();
}

void SqlCommandDialog::onMenu()
{
    // Pops the same menu as the tool bar's menu button.
    m_menuButton->showMenu();
}

intptr_t SqlCommandDialog::suiteMessage(int operation, intptr_t)
{
    // Operations not listed here answer 0.
    switch (operation) {
    case suite::window::kSqlEditorTarget:
        // Makes this dialog's editor the target of the shared SQL editor operations.
        sqlw::SetEditorTarget(m_editor);
        return 0;
    case suite::window::kShowSqlPage:
        showSqlPage();
        // Answers 1 after switching to the SQL page.
        return 1;
    case suite::window::kCloseQuery:
        // The error dialog of a run keeps the manager window open.
        return HoldsModalDialog(this) ? suite::kBusyAnswer : 0;
    default:
        return 0;
    }
}

void SqlCommandDialog::closeEvent(QCloseEvent *event)
{
    // Runs on every close, also from actClose, just before the dialog is deleted.
    SaveFormSize(this);
    event->accept();
}

} // namespace tessaly
