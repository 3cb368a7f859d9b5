/*
 * Drives the SQLite manager window: the tree of schema objects, the memo with the selected
 * object's SQL and the grid with its table's rows. The constructor builds the layout, menus and
 * toolbars before connectActions, which connects signals from m_tree, m_grid, m_memo and m_panel,
 * all null until set. Every signal reaches its handler through guarded. Selecting a node
 * (showSelected) frees the grid's dataset, shows the object's SQL and opens its table into the
 * grid, and updateActions then recomputes which actions are enabled from the connection, the tree
 * selection and the dataset. Other plug-ins reach the window through suiteMessage: a schema change
 * rebuilds the tree, and name queries are answered from the tree's nodes.
 */
#include "manager_window.h"

#include "close_protocol.h"
#include "connect_panel.h"
#include "sql_text.h"
#include "window_utils.h"
#include "data_module.h"
#include "sql_window.h"
#include "manager_actions.h"
#include "schema_tree.h"
#include "sqlite/sqlite_connection.h"
#include "table_grid.h"

#include "qsci.h"
#include <QFileInfo>
#include <QMenu>
#include <QToolButton>
#include <QShowEvent>
#include <QSplitter>

namespace tessaly {
namespace {

// The branch of the tree a statement kind names (1-4 or 11-14).
SchemaTree::Root BranchOf(int kind)
{
    // The plain kind and its +10 variant land on the same root: kind 3 gives 3 - 1 = 2, and kind
    // 13 gives 13 % 10 - 1 = 2 as well.
    return SchemaTree::Root(kind % 10 - 1);
}

// The memo gets its SQL lexer with its first text: styled for SQL while still
// empty, it would load a font for every style before the window first shows.
// Setting the same text again would restyle and lay out the memo for nothing;
// it only goes back to the start, as a new text does.
void ShowMemoText(QsciScintilla *memo, const QString &text)
{
    // The lexer is set only once: while the memo has none, the text is not empty and the data
    // module that owns the lexer exists.
    Tdm *dm = DataModule();
    if (!memo->lexer() && !text.isEmpty() && dm)
        memo->setLexer(dm->SQLSyntax());
    if (memo->text() == text)
        memo->SendScintilla(QsciScintillaBase::SCI_DOCUMENTSTART);
    else
        memo->setText(text);
}

} // namespace

void TfSQL3Window::guarded(const std::function<void()> &handler)
{
    RunGuarded(handler);
}

TfSQL3Window::TfSQL3Window(Handle host, int32_t toolCode)
    : ToolMainWindow(host, toolCode), m_actions(std::make_unique<ManagerActions>(this)),
      m_conn(std::make_unique<SqliteConnection>())
{
    setObjectName(QStringLiteral("TfSQL3Window"));
    setWindowTitle(QStringLiteral("SQLite3: Not connected."));
    setMinimumSize(318, 280);
    m_conn->setOwner(HandleOf(this));
    // Adding every action to the window lets its shortcut fire while the window is active, even if
    // the action sits in no visible menu or toolbar.
    addActions(m_actions->all);
    buildLayout();
    buildMenus();
    buildToolbars();
    connectActions();
    SetFormHint(this, QStringLiteral("SQLITE3"));
    LoadFormSize(this, ComfortableSize(AvailableSize(this)));
    FitToScreen(this);
    // Until a connection builds it, the tree shows only its root branches.
    m_tree->clearToRoots();
}

TfSQL3Window::~TfSQL3Window()
{
    freeGridDataset();
}

void TfSQL3Window::connectActions()
{
    const ManagerActions &a = *m_actions;
    // Each plain action maps to a handler that takes no arguments; the three modify actions and
    // the trigger actions need an argument, so they are connected separately below.
    const std::pair<QAction *, void (TfSQL3Window::*)()> handlers[] = {
        {a.actConnect, &TfSQL3Window::onConnect},
        {a.actCancelConnect, &TfSQL3Window::onCancelConnect},
        {a.actLogin, &TfSQL3Window::onLogin},
        {a.actRefresh, &TfSQL3Window::onRefresh},
        {a.actGoSQL, &TfSQL3Window::onGoSQL},
        {a.actNewTable, &TfSQL3Window::onNewTable},
        {a.actModifyTable, &TfSQL3Window::onModifyTable},
        {a.actDropCreate, &TfSQL3Window::onDropCreate},
        {a.actDrop, &TfSQL3Window::onDrop},
        {a.actRenameTable, &TfSQL3Window::onRenameTable},
        {a.actCreateIndex, &TfSQL3Window::onCreateIndex},
        {a.actSelectTableView, &TfSQL3Window::onSelectTableView},
        {a.actSelectMaster, &TfSQL3Window::onSelectMaster},
        {a.actSelectTableInfo, &TfSQL3Window::onSelectTableInfo},
        {a.actSelectIndexInfo, &TfSQL3Window::onSelectIndexInfo},
        {a.actDeleteRec, &TfSQL3Window::onDeleteRec},
        {a.actNewRec, &TfSQL3Window::onNewRec},
        {a.actEditRec, &TfSQL3Window::onEditRec},
        {a.actBlob, &TfSQL3Window::onBlob},
        {a.actSQLbuider, &TfSQL3Window::onSqlBuilder},
        {a.actEmptyTable, &TfSQL3Window::onEmptyTable},
        {a.actGetInsertSQL, &TfSQL3Window::onGetInsertSQL},
        {a.actExportData, &TfSQL3Window::onExportData},
        {a.actExportDataXML, &TfSQL3Window::onExportDataXML},
        {a.actExportDataCSV, &TfSQL3Window::onExportDataCSV},
        {a.actExportDBSchema, &TfSQL3Window::onExportDBSchema},
        {a.actMenu, &TfSQL3Window::onMenu},
    };
    for (const auto &[action, handler] : handlers) {
        // The member pointer is bound to this once, and the lambda runs the bound call through
        // guarded, so an exception from any handler stops at the window.
        const std::function<void()> run = std::bind(handler, this);
        connect(action, &QAction::triggered, this, [this, run] { guarded(run); });
    }
    const std::pair<QAction *, const char *> modify[] = {
        {a.actModifyView, "DROP VIEW "}, {a.actModifyTrigger, "DROP TRIGGER "}, {a.actModifyIndex, "DROP INDEX "}};
    // The three modify actions share onModifyObject and differ only in the DROP prefix that each
    // lambda captures by value.
    for (const auto &[action, drop] : modify) {
        const QString text = QString::fromLatin1(drop);
        connect(action, &QAction::triggered, this, [this, text] { guarded([this, text] { onModifyObject(text); }); });
    }
    // Each "new trigger" action passes its own tag as the trigger kind, so one handler serves all
    // of them.
    for (QAction *trigger : a.newTrigger) {
        connect(trigger, &QAction::triggered, this,
                [this, trigger] { guarded([this, trigger] { onNewTrigger(ActionTag(trigger)); }); });
    }

    connect(m_tree, &QTreeWidget::itemClicked, this, [this] { guarded([this] { showSelected(); }); });
    connect(m_tree, &SchemaTree::enterPressed, this, [this] { guarded([this] { showSelected(); }); });
    connect(m_tree, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { guarded([this, at] { treeContextMenu(at); }); });
    connect(m_grid, &DataGrid::enterPressed, this, [this] { guarded([this] { gridEnterPressed(); }); });
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { guarded([this] { gridDoubleClicked(); }); });
    // The blob action depends on the grid's current column, so moving to another column must
    // recompute the action states.
    connect(m_grid, &DataGrid::columnEntered, this, [this] { guarded([this] { updateActions(); }); });
    // Without this policy, Qt never emits customContextMenuRequested for the grid.
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // The position arrives in viewport coordinates, so it is mapped from the viewport and not
        // from the grid widget.
        guarded([this, at] { m_gridMenu->popup(m_grid->viewport()->mapToGlobal(at)); });
    });
    connect(m_memo, &QsciScintilla::SCN_DOUBLECLICK, this, [this] { guarded([this] { memoDoubleClicked(); }); });
    connect(m_panel, &TfConnectPanel::focusEntered, this, [this] {
        guarded([this] { PostSuiteMessage(host(), suite::launcher::kToolActivated, toolCode()); });
    });
}

void TfSQL3Window::logError(const QString &message)
{
    LogLastError(message);
}

void TfSQL3Window::showEvent(QShowEvent *event)
{
    // Placement runs only for shows the application asks for, not for those the window system
    // sends, such as restoring a minimized window.
    if (!event->spontaneous()) {
        KeepClearOfBar(this);
        CascadeFromPrevious(this);
        FitToScreen(this);
        const int height = m_rightSplitter->height();
        // The memo gets a quarter of the splitter but at least 80 pixels: a height of 600 gives
        // 150 and 450, and a height of 200 gives 80 and 120.
        const int memo = std::max(80, height / 4);
        // max(1, ...) keeps the grid's share positive when the splitter is shorter than the memo's
        // 80-pixel minimum.
        m_rightSplitter->setSizes({memo, std::max(1, height - memo)});
    }
    ToolMainWindow::showEvent(event);
}

int TfSQL3Window::suiteKind() const
{
    return suite::kManagerWindow;
}

bool TfSQL3Window::mayClose()
{
    // ManagerMayClose can veto the close; nothing is freed or saved in that case.
    if (!ManagerMayClose())
        return false;
    // The grid's rows are freed before the connection they were read from is closed.
    freeGridDataset();
    if (m_conn->connected())
        m_conn->close();
    SaveFormSize(this);
    return true;
}

void TfSQL3Window::updateActions()
{
    SelectionState state;
    // Actions stay off while the connect panel is visible, even over an open database.
    state.live = m_conn->connected() && !m_panel->isVisible();
    state.a = m_tree->selectionA();
    state.b = m_tree->selectionB();
    state.datasetOpen = m_dataset && m_dataset->isOpen();
    // A closed dataset counts as empty, so record actions need an open dataset that has rows.
    state.datasetEmpty = !state.datasetOpen || m_grid->rows()->rowCount() == 0;
    state.datasetReadOnly = state.datasetOpen && m_dataset->readOnly();
    const int column = m_grid->currentIndex().column();
    // currentIndex().column() is -1 when there is no current cell; the range check keeps
    // fields().at from going out of bounds.
    state.blobField = state.datasetOpen && column >= 0 && column < m_dataset->fieldCount() &&
                      TdmCore::IsBlobField(m_dataset->fields().at(size_t(column)));
    ApplyActionStates(*m_actions, state);
    const bool hasImports = !m_importMenu->actions().isEmpty();
    m_importMenu->setEnabled(hasImports);
    // The import menu is enabled whenever it has entries, but the toolbar button and every entry
    // also need a live connection.
    m_importButton->setEnabled(m_conn->connected() && hasImports);
    for (QMenu *menu : {m_importMenu, m_importButtonMenu}) {
        for (QAction *entry : menu->actions())
            entry->setEnabled(m_conn->connected());
    }
    m_panel->updateConnectEnabled();
}

// A database handed over by the launcher (one the architect has just made)
// opens at once when it exists and the engine is at hand; otherwise it
// waits in the panel for the user.
void TfSQL3Window::takeDatabase(const QString &path)
{
    m_panel->setDatabase(path);
    m_panel->updateConnectEnabled();
    // The connect runs only if actConnect is enabled and the path names an existing regular file;
    // a missing path or a directory stays in the panel.
    if (m_actions->actConnect->isEnabled() && QFileInfo(path).isFile())
        onConnect();
}

void TfSQL3Window::showConnectPanel()
{
    // The panel is refilled even when it is already visible; only the placing and the disabling
    // are skipped.
    m_panel->prefill();
    if (m_panel->isVisible())
        return;
    m_panel->move(8, 32);
    m_panel->show();
    m_panel->raise();
    // While the panel is open, every action is disabled, and then the panel updates its own
    // connect control.
    EnableActions(m_actions->all, false);
    m_panel->updateConnectEnabled();
}

void TfSQL3Window::freeGridDataset()
{
    // The grid drops its pointer first, so it never keeps a freed dataset; the check allows a call
    // while m_grid is still null.
    if (m_grid)
        m_grid->setDataset(nullptr);
    TdmCore::FreeDataset(m_dataset);
}

// The navigator's refresh: back to the row the grid shows. A failed reload
// is reported by RefreshTable and leaves the grid empty.
void TfSQL3Window::refreshGrid()
{
    Tdm *dm = DataModule();
    // An empty grid has no row to return to, so nothing is reloaded.
    if (!dm || !m_dataset || !m_dataset->isOpen() || m_grid->rows()->rowCount() == 0)
        return;
    const RowKey key = m_grid->currentKey();
    // Rowid tables are reloaded in place, keeping the current row when its rowid is known (>= 0);
    // other tables are reopened at the row's key.
    if (m_dataset->byRowId()) {
        const int64_t rowid = key.rowid();
        dm->RefreshTable(m_dataset.get(), 1, rowid >= 0 ? std::optional(rowid) : std::nullopt);
        m_grid->setDataset(m_dataset.get());
        // showRow runs only if the reload left the dataset open.
        if (rowid >= 0 && m_dataset->isOpen())
            m_grid->showRow(rowid);
    } else {
        // false for lastWhenUnknown: an insert needs that fallback, but a refresh does not.
        reopenGridAt(key, false);
    }
    updateActions();
}

void TfSQL3Window::buildTree()
{
    m_panel->hide();
    // Every action follows the connection state; updateActions narrows them afterwards.
    EnableActions(m_actions->all, m_conn->connected());
    Tdm *dm = DataModule();
    QStringList tables;
    // Without a connection or a data module the list stays empty, so the data module's table names
    // are cleared.
    if (m_conn->connected() && dm)
        m_tree->build(*dm, m_conn.get(), &tables);
    else
        m_tree->clearToRoots();
    if (dm)
        dm->setTableNames(tables);
}

void TfSQL3Window::showSelected()
{
    QTreeWidgetItem *node = m_tree->selectedNode();
    TMetaItem *item = SchemaTree::itemOf(node);
    // Only loaded nodes replace the grid and the memo; any other click keeps them and still
    // refreshes the action states.
    if (item && item->Loaded) {
        // A kind-0 node is a column (its text is looked up as a field name below), so the SQL and
        // the table shown are those of its parent object.
        TMetaItem *object = item->Kind == 0 && item->Parent ? item->Parent : item;
        // The grid releases the dataset before it is freed, so it never points at freed rows.
        m_grid->releaseDataset();
        TdmCore::FreeDataset(m_dataset);
        ShowMemoText(m_memo, object->SQL);
        m_memoHint = object->Name;
        m_gridHint = object->TableName;
        if (Tdm *dm = DataModule())
            m_dataset = dm->OpenTable(m_conn.get(), m_gridHint);
        m_grid->setDataset(m_dataset.get());
        m_grid->fitColumns(0);
    }
    if (item && item->Kind == 0 && m_dataset && m_dataset->isOpen()) {
        const int column = m_dataset->fieldIndex(node->text(0));
        // The current row is kept and only the column moves; with no current cell, row -1 becomes
        // row 0.
        if (column >= 0 && m_grid->rows()->rowCount() > 0)
            m_grid->setCurrentIndex(m_grid->rows()->index(std::max(0, m_grid->currentIndex().row()), column));
    }
    updateActions();
}

void TfSQL3Window::refreshTree(int kind)
{
    // Only kinds 1-4 and 11-14 name a branch; any other kind is ignored.
    if (!((kind >= 1 && kind <= 4) || (kind >= 11 && kind <= 14)))
        return;
    const SchemaTree::Root branch = BranchOf(kind);
    const QString pending = PendingSelectionName();
    if (kind <= 4) {
        buildTree();
        m_tree->selectNode(m_tree->childNamed(branch, pending));
    } else {
        // The position of the pending name is read before the rebuild, because a name missing from
        // the new tree can only be found by its old position.
        int index = m_tree->childIndexNamed(branch, pending);
        buildTree();
        // If the name was not in the old tree, nothing is selected and showSelected is skipped.
        if (index < 0) {
            updateActions();
            return;
        }
        QTreeWidgetItem *root = m_tree->root(branch);
        // The old position is clamped to the last child: if the name was the third of three
        // children, index 2 becomes 1 when only two remain.
        index = std::min(index, root->childCount() - 1);
        // With no children left, min gives -1, so nothing is selected by position.
        if (root->childCount() > 0)
            m_tree->selectNode(root->child(index));
        // If the name still exists, its node wins over the node at the old position.
        if (QTreeWidgetItem *still = m_tree->childNamed(branch, pending))
            m_tree->selectNode(still);
    }
    // With nothing selected, the branch is expanded so its contents are visible.
    if (!m_tree->selectedNode())
        m_tree->root(branch)->setExpanded(true);
    showSelected();
}

void TfSQL3Window::memoDoubleClicked()
{
    QTreeWidgetItem *node = m_tree->selectedNode();
    // A node with no item of its own is replaced by its parent, both in the selection and for the
    // lookup below.
    if (node && !SchemaTree::itemOf(node) && node->parent()) {
        m_tree->selectNode(node->parent());
        updateActions();
        node = node->parent();
    }
    const TMetaItem *item = SchemaTree::itemOf(node);
    const int kind = item ? item->Kind : 0;
    QAction *modify[] = {m_actions->actModifyTable, m_actions->actModifyView, m_actions->actModifyTrigger,
                         m_actions->actModifyIndex};
    // Kinds 1-4 pick table, view, trigger and index from the array, in that order; any other node
    // opens the memo's text in a new SQL window.
    if (kind >= 1 && kind <= 4)
        modify[kind - 1]->trigger();
    else
        openSql(m_memo->text(), QStringLiteral("SQL..."));
}

void TfSQL3Window::gridEnterPressed()
{
    if (m_actions->actEditRec->isEnabled())
        m_actions->actEditRec->trigger();
}

void TfSQL3Window::gridDoubleClicked()
{
    const int column = m_grid->currentIndex().column();
    // A blob column opens the blob editor and any other column opens the record editor; the range
    // check guards fields().at as in updateActions.
    const bool blob = m_dataset && m_dataset->isOpen() && column >= 0 && column < m_dataset->fieldCount() &&
                      TdmCore::IsBlobField(m_dataset->fields().at(size_t(column)));
    (blob ? m_actions->actBlob : m_actions->actEditRec)->trigger();
}

void TfSQL3Window::treeContextMenu(const QPoint &position)
{
    m_mainMenu->popup(m_tree->viewport()->mapToGlobal(position));
}

int TfSQL3Window::nameQuery(int operation, TTableParams *params) const
{
    // A null params block answers 0 for every operation.
    if (!params)
        return 0;
    switch (operation) {
    case suite::manager::kCompleteColumns: {
        const QTreeWidgetItem *object = m_tree->objectNode(params->name, true);
        // Completion asks with the name upper-cased; SQL names ignore case.
        if (!object)
            object = m_tree->childNamed(SchemaTree::kTables, params->name);
        if (!object)
            object = m_tree->childNamed(SchemaTree::kViews, params->name);
        // A name that matches no object yields no columns and falls through to the name list
        // below.
        const QStringList columns = SchemaTree::columnsOf(object);
        if (!columns.isEmpty()) {
            params->list = columns;
            return int(params->list.size());
        }
        return nameQuery(suite::manager::kCompleteNames, params);
    }
    case suite::manager::kCompleteNames:
        // The full list is keywords followed by the children of the four object branches, in that
        // order.
        params->list.clear();
        TdmCore::FillKeywords(params->list);
        for (SchemaTree::Root root : {SchemaTree::kTables, SchemaTree::kViews, SchemaTree::kTriggers,
                                      SchemaTree::kIndexes})
            params->list << m_tree->childTexts(root);
        return int(params->list.size());
    case suite::manager::kTableNames:
        // Unlike the other cases, the table names are appended to what the caller already put in
        // the list, and the count returned includes those entries.
        params->list << m_tree->childTexts(SchemaTree::kTables);
        return int(params->list.size());
    case suite::manager::kTableColumns: {
        const QTreeWidgetItem *table = m_tree->objectNode(params->name, false);
        params->list = SchemaTree::columnsOf(table);
        // With no table of that name the answer is 0.
        return table ? int(params->list.size()) : 0;
    }
    default:
        return 0;
    }
}

intptr_t TfSQL3Window::suiteMessage(int operation, intptr_t argument)
{
    // What escapes an operation goes to this plug-in's log, not the sender's.
    intptr_t answer = 0;
    // answer starts at 0, so a message whose handler throws is answered with 0.
    guarded([this, operation, argument, &answer] { answer = answerSuiteMessage(operation, argument); });
    return answer;
}

intptr_t TfSQL3Window::answerSuiteMessage(int operation, intptr_t argument)
{
    switch (operation) {
    case suite::manager::kSchemaChanged:
        // The argument is the statement kind, which refreshTree checks.
        refreshTree(int(argument));
        return 0;
    case suite::manager::kCompleteColumns:
    case suite::manager::kCompleteNames:
    case suite::manager::kTableNames:
    case suite::manager::kTableColumns:
        return nameQuery(operation, reinterpret_cast<TTableParams *>(argument));
    case suite::manager::kCollation: {
        const QString collation = TrimControls(m_panel->collation());
        if (collation.isEmpty())
            return 0;
        // The answer points into m_collationAnswer, so the text stays valid until the next
        // collation query; an empty collation answers 0.
        m_collationAnswer = collation.toUtf8();
        return reinterpret_cast<intptr_t>(m_collationAnswer.constData());
    }
    case suite::manager::kDatabasePath:
        // The argument is a pointer to a UTF-8 path or 0; the tool code is answered in both cases.
        if (argument)
            takeDatabase(QString::fromUtf8(reinterpret_cast<const char *>(argument)));
        return toolCode();
    default:
        return ToolMainWindow::suiteMessage(operation, argument);
    }
}

} // namespace tessaly
