/*
 * The table designer window: it builds a toolbar, a menu and three tabbed pages (field list, Table
 * SQL, Depending SQL), then either starts a new table or loads an existing one through
 * tabledef::LoadTable. The field rows live in m_rows, and the tree widget only mirrors them:
 * showRows makes one item per row and showRow fills item i from m_rows[i]. updateActions
 * recomputes every enabled and visible state from m_rows, m_modified, m_nameRefused, the mode and
 * the page in front, so it runs after each change that affects them. Construction must build the
 * actions before the toolbar, pages and list menu that use them.
 */
#include "table_designer.h"

#include "data_module.h"
#include "edit_filters.h"
#include "field_dialog.h"
#include "icon_set.h"
#include "manager_icons.h"
#include "result_lexer.h"
#include "sql_panes.h"
#include "sql_window_bridge.h"
#include "sqlite/sqlite_connection.h"
#include "window_utils.h"

#include "qsci.h"
#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tessaly {
namespace {

// Starting height of the result pane under each SQL editor; the editor starts at 300.
constexpr int kResultHeight = 120;
// Tint of the Run icon; kRed marks NOT NULL fields in the list icons.
const QColor kRunColour(0x27, 0xae, 0x60);
const QColor kRed(0xda, 0x44, 0x53);

// One field-list column: its header caption, its minimum width in pixels, and whether header and
// cells are centred.
struct ListColumn {
    const char *caption;
    int width;
    bool centred;
};
// Indexed by tabledef::Column, so entry i describes list column i; sized by kColumnCount so the
// table and the enum keep the same count.
constexpr ListColumn kListColumns[tabledef::kColumnCount] = {
    {"field name", 128, false}, {"not null", 48, true},       {"primary key", 66, true}, {"field type", 88, false},
    {"field length", 64, false}, {"default value", 88, false}, {"check", 128, false},     {"note", 256, false},
};

// The list's icons by their positions: a column, marked for NOT NULL and key.
QIcon FieldIcon(int position)
{
    // NOT NULL shows in red.
    const QString column = QStringLiteral("object-columns");
    const QString key = QStringLiteral("application-pgp-keys");
    // The positions come from tabledef::RowIcon: 12 is a red key (not null and key), 11 a plain
    // key, 10 a red column, and any other value, such as 1, a plain column.
    switch (position) {
    case 12: return StillIcon({key, kRed});
    case 11: return StillIcon({key});
    case 10: return StillIcon({column, kRed});
    default: return StillIcon({column});
    }
}

// Both captions begin with a blank; only the modify caption carries the table name.
QString Caption(bool modifyMode, const QString &name)
{
    return modifyMode ? QStringLiteral(" Modify table: ") + name : QStringLiteral(" Create new table");
}

} // namespace

// Thin entry point that only forwards to TfSQL3table::Open.
TfSQL3table *OpenTableDesigner(QWidget *manager, SqliteConnection *conn, const QString &table)
{
    return TfSQL3table::Open(manager, conn, table);
}

// The returned window deletes itself on close, so callers must not keep the pointer past that.
TfSQL3table *TfSQL3table::Open(QWidget *manager, SqliteConnection *conn, const QString &table)
{
    auto *designer = new TfSQL3table(manager, conn);
    if (manager) {
        // The host is whatever the manager's window answers to the owner message.
        designer->setHost(SendSuiteMessage(HandleOf(manager), suite::window::kOwner, 0));
        // Keeps its own x and lines its top up with the manager's.
        designer->move(designer->x(), manager->y());
        KeepClearOfBar(designer);
    }
    // An existing table is named exactly, blanks and all.
    designer->m_modifyMode = !table.trimmed().isEmpty();
    const QString name = designer->m_modifyMode ? table : QString();
    designer->m_oldTableName = name;
    designer->setWindowTitle(Caption(designer->m_modifyMode, name));
    if (designer->m_modifyMode) {
        designer->m_name->setText(name);
        // The name box is locked in modify mode, so m_oldTableName keeps naming the loaded table.
        designer->m_name->setEnabled(false);
        designer->loadTable();
    } else {
        // Tab 2 is the Depending page, the third added in buildPages; a new table has no indexes
        // or triggers to show.
        designer->m_pages->setTabVisible(2, false);
    }
    // Runs before show so the first visible state reflects the loaded rows.
    designer->updateActions();
    designer->show();
    // For a new table the internal message is posted, not sent, so onAddField (see suiteMessage)
    // opens the field dialog only after the window is up and the event loop resumes.
    if (!designer->m_modifyMode)
        PostSuiteMessage(HandleOf(designer), suite::window::kInternal, 0);
    return designer;
}

// A null connection leaves m_database empty.
TfSQL3table::TfSQL3table(QWidget *manager, SqliteConnection *conn)
    : SuiteWindow<QWidget>(manager, Qt::Window), m_owner(HandleOf(manager)), m_conn(conn),
      m_database(conn ? conn->database() : QString())
{
    setObjectName(QStringLiteral("TfSQL3table"));
    // The window is destroyed once a close is accepted; closeEvent can refuse it.
    setAttribute(Qt::WA_DeleteOnClose);
    ApplyHintTimes(this);
    setMinimumSize(320, 240);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // buildActions must come first: the toolbar and list add its actions, and buildListMenu needs
    // both m_menu and the m_list made in buildPages.
    buildActions();
    buildToolbar();
    buildPages();
    buildListMenu();
    layout->addWidget(m_toolbar);
    layout->addWidget(m_pages, 1);
    // Connected after the box exists with its initial text, so only later changes arrive,
    // including Open's setText in modify mode.
    connect(m_name, &QLineEdit::textChanged, this, &TfSQL3table::onNameChanged);

    SetFormHint(this, QStringLiteral("S3TABLE"));
    LoadFormSize(this, QSize(900, 460));
    KeepClearOfBar(this);
}

void TfSQL3table::buildActions()
{
    using sqlpane::MakeAction;
    m_actCreateTable = MakeAction(this, "actCreateTable", QStringLiteral("Create SQL command"),
                                  QStringLiteral("Create - create table SQL command"));
    m_actCreateTable->setShortcut(QKeySequence(Qt::Key_F5));
    m_actCreateTable->setIcon(ThemeIcon(QStringLiteral("format-text-code")));
    m_actAddField = MakeAction(this, "actAddField", QStringLiteral("Add new field"), QStringLiteral("Add new field..."));
    m_actAddField->setShortcut(QKeySequence(Qt::Key_Insert));
    m_actAddField->setIcon(ThemeIcon(QStringLiteral("edit-table-insert-row-below")));
    m_actEditField = MakeAction(this, "actEditField", QStringLiteral("Edit field"), QStringLiteral("Edit field..."));
    // Both the main Return key and the keypad Enter edit the current field.
    m_actEditField->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    m_actEditField->setIcon(ThemeIcon(QStringLiteral("document-edit")));
    m_actDeleteField = MakeAction(this, "actDeleteField", QStringLiteral("Delete field"), QStringLiteral("Delete field..."));
    m_actDeleteField->setShortcut(QKeySequence(Qt::Key_Delete));
    m_actDeleteField->setIcon(ThemeIcon(QStringLiteral("edit-table-delete-row")));
    m_actRunSQL = MakeAction(this, "actRunSQL", QStringLiteral("Execute!"), QStringLiteral("Run SQL command"));
    m_actRunSQL->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    m_actRunSQL->setIcon(ThemeIcon({QStringLiteral("media-playback-start"), kRunColour}));
    m_actSaveTmp = MakeAction(this, "actSaveTmp", QStringLiteral("Save to file"), QStringLiteral("Save to file."));
    m_actSaveTmp->setIcon(ThemeIcon(QStringLiteral("document-save")));
    m_actLoadTmp = MakeAction(this, "actLoadTmp", QStringLiteral("Load from file"), QStringLiteral("Load from file."));
    m_actLoadTmp->setIcon(ThemeIcon(QStringLiteral("document-open")));
    m_actMenu = MakeAction(this, "actMenu", QStringLiteral("Menu"), QStringLiteral("Menu."));
    m_actMenu->setShortcut(QKeySequence(Qt::Key_F8));
    m_actClose = MakeAction(this, "actClose", QStringLiteral("Close"), QStringLiteral("Close."));

    connect(m_actCreateTable, &QAction::triggered, this, &TfSQL3table::onCreateTable);
    // Wrapped in a lambda so triggered's checked flag is not passed on; onAddField's bool result
    // is dropped here.
    connect(m_actAddField, &QAction::triggered, this, [this] { onAddField(); });
    connect(m_actEditField, &QAction::triggered, this, &TfSQL3table::onEditField);
    connect(m_actDeleteField, &QAction::triggered, this, &TfSQL3table::onDeleteField);
    connect(m_actRunSQL, &QAction::triggered, this, &TfSQL3table::onRunSQL);
    connect(m_actSaveTmp, &QAction::triggered, this, &TfSQL3table::onSaveTmp);
    connect(m_actLoadTmp, &QAction::triggered, this, &TfSQL3table::onLoadTmp);
    connect(m_actMenu, &QAction::triggered, this, &TfSQL3table::onMenu);
    connect(m_actClose, &QAction::triggered, this, &QWidget::close);
    // Only these three act window-wide; the field actions get a widget context in buildFieldPage,
    // so Insert, Enter and Delete act only while the list has focus and the editors keep those
    // keys.
    for (QAction *action : {m_actCreateTable, m_actRunSQL, m_actMenu}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    m_menu->addActions({m_actAddField, m_actEditField, m_actDeleteField});
    m_menu->addSeparator();
    m_menu->addAction(m_actCreateTable);
    m_menu->addSeparator();
    m_menu->addAction(m_actRunSQL);
    m_menu->addSeparator();
    m_menu->addActions({m_actLoadTmp, m_actSaveTmp});
    m_menu->addSeparator();
    m_menu->addAction(m_actClose);
    // Refreshed on every popup, because the states depend on the selection and the page in front.
    connect(m_menu, &QMenu::aboutToShow, this, &TfSQL3table::updateActions);
}

void TfSQL3table::buildToolbar()
{
    const sqlpane::MenuToolBar bar = sqlpane::MakeMenuToolBar(this, m_menu, m_actMenu->toolTip());
    m_toolbar = bar.toolbar;
    m_menuButton = bar.menuButton;
    m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);

    m_name = new QLineEdit(QStringLiteral("NEW_TABLE"), m_toolbar);
    m_name->setObjectName(QStringLiteral("eTableName"));
    m_name->setToolTip(QStringLiteral("Table name"));
    m_name->setMaximumWidth(200);
    InstallNameKeyFilter(m_name);
    InstallMoveOnEnter(m_name);
    m_toolbar->addWidget(m_name);
    m_toolbar->addSeparator();

    m_mover = new QWidget(m_toolbar);
    m_mover->setObjectName(QStringLiteral("UpDown1"));
    m_mover->setToolTip(QStringLiteral("Move field UP/DOWN"));
    auto *moverLayout = new QHBoxLayout(m_mover);
    moverLayout->setContentsMargins(0, 0, 0, 0);
    moverLayout->setSpacing(0);
    // Up moves the selected field by -1, down by +1, through onMove.
    const std::pair<const char *, Qt::ArrowType> arrows[] = {{"bMoveUp", Qt::UpArrow}, {"bMoveDown", Qt::DownArrow}};
    for (const auto &[name, arrow] : arrows) {
        auto *button = new QToolButton(m_mover);
        button->setObjectName(QString::fromLatin1(name));
        button->setArrowType(arrow);
        button->setToolTip(m_mover->toolTip());
        button->setAutoRaise(true);
        const int step = arrow == Qt::UpArrow ? -1 : 1;
        connect(button, &QToolButton::clicked, this, [this, step] { onMove(step); });
        moverLayout->addWidget(button);
    }
    // The mover widget's action is kept so updateActions can hide it with fewer than two rows or
    // off the field page.
    m_moverAction = m_toolbar->addWidget(m_mover);
    m_toolbar->addSeparator();
    m_toolbar->addActions({m_actAddField, m_actEditField, m_actDeleteField});
    m_toolbar->addSeparator();
    m_toolbar->addAction(m_actCreateTable);
    m_toolbar->addAction(m_actRunSQL);
    m_toolbar->addSeparator();
    m_toolbar->addActions({m_actLoadTmp, m_actSaveTmp});
    m_menuButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Only the Run button shows its text beside the icon.
    if (auto *run = qobject_cast<QToolButton *>(m_toolbar->widgetForAction(m_actRunSQL)))
        run->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void TfSQL3table::buildPages()
{
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    // The addTab order below fixes the indexes 0, 1 and 2 that setTabVisible(2, ...) relies on.
    m_fieldPage = buildFieldPage();
    m_tablePage = buildSqlPage(QStringLiteral("Create table SQL command"), QStringLiteral("SQLcmdTable"),
                               QStringLiteral("SQLresultTable"), m_tableEditor, m_tableResult, m_tableLexer);
    m_dependingPage = buildSqlPage(QStringLiteral("Check Indexes and Triggers"), QStringLiteral("SQLcmdDep"),
                                   QStringLiteral("SQLresultDep"), m_depEditor, m_depResult, m_depLexer);
    m_tablePage->setObjectName(QStringLiteral("tsTable"));
    m_dependingPage->setObjectName(QStringLiteral("tsDepending"));
    m_pages->addTab(m_fieldPage, QStringLiteral("Field list"));
    m_pages->addTab(m_tablePage, QStringLiteral("Table"));
    m_pages->addTab(m_dependingPage, QStringLiteral("Depending"));
    connect(m_pages, &QTabWidget::currentChanged, this, &TfSQL3table::onPageChanged);
    // Both editors report changes to one handler; the flag tells whether the Depending editor
    // changed.
    connect(m_tableEditor, &QsciScintilla::textChanged, this, [this] { onEditorChanged(false); });
    connect(m_depEditor, &QsciScintilla::textChanged, this, [this] { onEditorChanged(true); });
}

QWidget *TfSQL3table::buildFieldPage()
{
    auto *pageWidget = new QWidget(this);
    pageWidget->setObjectName(QStringLiteral("tsFields"));
    auto *layout = new QVBoxLayout(pageWidget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_list = new QTreeWidget(pageWidget);
    m_list->setObjectName(QStringLiteral("lvFields"));
    m_list->setColumnCount(tabledef::kColumnCount);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Cells are never edited in place; changes go through the field dialog.
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Grid lines; a style sheet on items must then paint the selection too.
    m_list->setStyleSheet(QStringLiteral("QTreeView::item { border-right: 1px solid palette(midlight);"
                                         " border-bottom: 1px solid palette(midlight); }"
                                         "QTreeView::item:selected { background: palette(highlight);"
                                         " color: palette(highlighted-text); }"));
    QStringList captions;
    for (const ListColumn &column : kListColumns)
        captions << QString::fromLatin1(column.caption);
    m_list->setHeaderLabels(captions);
    // At least as wide as the caption, whatever the font.
    const QFontMetrics metrics(m_list->header()->font());
    for (int i = 0; i < tabledef::kColumnCount; ++i) {
        // Each column is as wide as its default or its caption plus 12, whichever is larger: a
        // caption measuring 70 pixels gives 82 against the default 66.
        m_list->setColumnWidth(i, std::max(kListColumns[i].width, metrics.horizontalAdvance(captions.at(i)) + 12));
        if (kListColumns[i].centred)
            m_list->headerItem()->setTextAlignment(i, Qt::AlignCenter);
    }
    // The list's own keys: Insert adds, Enter edits, Delete deletes.
    for (QAction *action : {m_actAddField, m_actEditField, m_actDeleteField}) {
        // Widget context ties these shortcuts to the list, which holds them as its own actions.
        action->setShortcutContext(Qt::WidgetShortcut);
        m_list->addAction(action);
    }
    // Double-click goes through the edit action, so it shares one path with the Enter shortcut.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { m_actEditField->trigger(); });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &TfSQL3table::updateActions);
    layout->addWidget(m_list, 1);

    // Hidden until a table modification runs; while it shows, closeEvent and the close query
    // refuse to close.
    m_progressPanel = new QWidget(pageWidget);
    m_progressPanel->setObjectName(QStringLiteral("pProgress"));
    auto *progressLayout = new QVBoxLayout(m_progressPanel);
    auto *label = new QLabel(QStringLiteral("Modifying table, please wait..."), m_progressPanel);
    label->setObjectName(QStringLiteral("lProgress"));
    m_progress = new QProgressBar(m_progressPanel);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    progressLayout->addWidget(label);
    progressLayout->addWidget(m_progress);
    m_progressPanel->hide();
    layout->addWidget(m_progressPanel);
    return pageWidget;
}

QWidget *TfSQL3table::buildSqlPage(const QString &heading, const QString &editorName, const QString &paneName,
                                   QsciScintilla *&editor, QsciScintilla *&pane, ResultLexer *&lexer)
{
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setChildrenCollapsible(false);
    auto *top = new QWidget(splitter);
    auto *topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(0);
    topLayout->addWidget(sqlpane::MakeHeading(top, heading));
    // The lambda captures editor by reference, and that reference binds to the member pointer
    // passed in, so completion reads m_tableEditor or m_depEditor after they are set.
    editor = sqlpane::MakeSqlEditor(top, editorName, [this, &editor] { return sqlw::CompleteSQL(editor, m_owner); });
    sqlpane::AttachEditorMenu(editor);
    topLayout->addWidget(editor, 1);
    const sqlpane::ResultPanel result = sqlpane::MakeResultPanel(splitter, QStringLiteral(" SQL result"), paneName);
    pane = result.pane;
    lexer = result.lexer;
    sqlpane::AttachCopyMenu(pane);
    // On resize the editor takes the spare height and the result pane keeps its size.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    splitter->setSizes({300, kResultHeight});
    return splitter;
}

void TfSQL3table::buildListMenu()
{
    // The list's context menu is the same m_menu the toolbar's menu button opens.
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_menu->popup(m_list->viewport()->mapToGlobal(at)); });
}

void TfSQL3table::loadTable()
{
    // Without a data module nothing is loaded and the list stays empty.
    Tdm *dm = DataModule();
    if (!dm)
        return;
    tabledef::LoadedTable loaded = tabledef::LoadTable(*dm, m_conn, m_oldTableName);
    m_rows = loaded.rows;
    m_captured = loaded.dependents;
    m_createSql = loaded.createSql;
    // The Depending tab shows only when the loaded table has indexes or triggers.
    m_pages->setTabVisible(2, loaded.hasDependents);
    showRows();
    // Reset after showing the rows, so loading itself does not count as a change.
    m_modified = false;
}

void TfSQL3table::showRows()
{
    // Items are recreated one per row in order, keeping item index i paired with m_rows[i].
    m_list->clear();
    for (int i = 0; i < m_rows.size(); ++i) {
        new QTreeWidgetItem(m_list);
        showRow(i);
    }
}

void TfSQL3table::showRow(int index)
{
    // The index must be valid both in the list and in m_rows.
    QTreeWidgetItem *item = m_list->topLevelItem(index);
    const tabledef::FieldRow &row = m_rows.at(index);
    for (int column = 0; column < tabledef::kColumnCount; ++column) {
        item->setText(column, row.cell(column));
        if (kListColumns[column].centred)
            item->setTextAlignment(column, Qt::AlignCenter);
    }
    // A field declared without a type says so rather than showing a blank.
    const bool noType = row.cells.size() > tabledef::kType && row.cell(tabledef::kType).trimmed().isEmpty();
    if (noType)
        item->setText(tabledef::kType, TfDataField::NoTypeText());
    const QBrush dimmed = m_list->palette().brush(QPalette::Disabled, QPalette::Text);
    // An empty brush restores the default colour when the type is filled in.
    item->setForeground(tabledef::kType, noType ? dimmed : QBrush());
    const int icon = tabledef::RowIcon(row);
    item->setIcon(0, FieldIcon(icon));
    // The icon position is also kept in the item's user data.
    item->setData(0, Qt::UserRole, icon);
}

int TfSQL3table::selectedRow() const
{
    QTreeWidgetItem *item = m_list->currentItem();
    // Answers -1 when there is no current item or it is not selected.
    return item && item->isSelected() ? m_list->indexOfTopLevelItem(item) : -1;
}

void TfSQL3table::selectRow(int index)
{
    // Out-of-range indexes, including -1, are ignored.
    if (index < 0 || index >= m_list->topLevelItemCount())
        return;
    QTreeWidgetItem *item = m_list->topLevelItem(index);
    m_list->setCurrentItem(item);
    item->setSelected(true);
    m_list->scrollToItem(item);
    m_list->setFocus();
}

QWidget *TfSQL3table::page(int index) const
{
    return m_pages->widget(index);
}

bool TfSQL3table::pageVisible(QWidget *which) const
{
    return m_pages->isTabVisible(m_pages->indexOf(which));
}

void TfSQL3table::updateActions()
{
    const bool hasRows = !m_rows.isEmpty();
    QWidget *front = m_pages->currentWidget();
    m_actEditField->setEnabled(hasRows);
    m_actDeleteField->setEnabled(hasRows);
    m_actCreateTable->setEnabled(hasRows);
    // Run needs a change, an accepted name and a script page in front, since it runs what those
    // pages hold.
    m_actRunSQL->setEnabled(m_modified && !m_nameRefused && scriptPageInFront());
    m_moverAction->setVisible(m_rows.size() >= 2 && front == m_fieldPage);
    // Saving to or loading from a definition file is offered only for new tables.
    m_actSaveTmp->setEnabled(!m_modifyMode);
    m_actLoadTmp->setEnabled(!m_modifyMode);
}

bool TfSQL3table::scriptPageInFront() const
{
    QWidget *front = m_pages->currentWidget();
    return front == m_tablePage || front == m_dependingPage;
}

void TfSQL3table::onPageChanged()
{
    // The scripts are rebuilt each time a script page comes to the front, so they follow the
    // current field list.
    if (scriptPageInFront())
        regenerateScripts();
    updateActions();
}

// The statement names the table as the box does now, also while its page shows.
void TfSQL3table::onNameChanged()
{
    // Any edit to the name lifts an earlier refusal until it is checked again.
    m_nameRefused = false;
    definitionChanged();
}

void TfSQL3table::onEditorChanged(bool depending)
{
    // m_filling marks text the designer sets itself, which must not count as a user change.
    if (m_filling)
        return;
    m_modified = true;
    // Remembers that the Depending script was edited by hand.
    if (depending)
        m_dependingEdited = true;
    updateActions();
}

int TfSQL3table::suiteKind() const
{
    return suite::kTableDesigner;
}

intptr_t TfSQL3table::suiteMessage(int operation, intptr_t)
{
    switch (operation) {
    // Tells the SQL bridge which editor is in front; with the field page in front no target is
    // set.
    case suite::window::kSqlEditorTarget:
        if (m_pages->currentWidget() == m_tablePage)
            sqlw::SetEditorTarget(m_tableEditor);
        else if (m_pages->currentWidget() == m_dependingPage)
            sqlw::SetEditorTarget(m_depEditor);
        return 0;
    case suite::window::kShowSqlPage:
        m_pages->setCurrentWidget(m_tablePage);
        return 1;
    case suite::window::kInternal:
        // The message Open posts for a new table; the answer reports whether a field was added.
        return onAddField() ? 1 : 0;
    case suite::window::kCloseQuery:
        // Reports busy while the progress panel shows or a modal dialog is open, so the window is
        // not closed then.
        return !m_progressPanel->isHidden() || HoldsModalDialog(this) ? suite::kBusyAnswer : 0;
    default:
        return 0;
    }
}

void TfSQL3table::closeEvent(QCloseEvent *event)
{
    // While the progress panel shows, the close is ignored and the size is not saved.
    if (!m_progressPanel->isHidden()) {
        event->ignore();
        return;
    }
    SaveFormSize(this);
    event->accept();
}

} // namespace tessaly
