// The manager window's action handlers.
#include "connect_panel.h"
#include "sql_text.h"
#include "window_utils.h"
#include "data_module.h"
#include "export_params_dialog.h"
#include "index_dialog.h"
#include "rename_dialog.h"
#include "sql_window.h"
#include "manager_window.h"
#include "manager_actions.h"
#include "object_scripts.h"
#include "platform/prompt_service.h"
#include "recent_files.h"
#include "schema_tree.h"
#include "sql_names.h"
#include "sqlite/sqlite_connection.h"
#include "table_designer.h"
#include "table_grid.h"

#include "qsci.h"
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QStatusBar>
#include <QToolButton>

namespace tessaly {
namespace {

// How long the note that an export is done stays in the status bar.
constexpr int kExportNoteMs = 20000;

// Tells the user, without stopping them, that a file export is done and how
// many rows it wrote; a failed export (rows < 0) has shown its error instead.
void NoteExportDone(QStatusBar *bar, int64_t rows, const QString &fileName)
{
    if (rows < 0)
        return;
    // %1 takes the count, and the two-argument arg fills %2 and %3: 1 gives "1 row", and 0 or 5
    // give "rows".
    bar->showMessage(QStringLiteral("Export done: %1 %2 written to %3")
                         .arg(rows)
                         .arg(rows == 1 ? QStringLiteral("row") : QStringLiteral("rows"), QDir::toNativeSeparators(fileName)),
                     kExportNoteMs);
}

} // namespace

TfSQL3Window2 *TfSQL3Window::openSql(const QString &text, const QString &objectName, bool withConnection)
{
    // Without a connection the SQL window only shows generated text and has no database to run it
    // against.
    return TfSQL3Window2::Open(this, withConnection ? m_conn.get() : nullptr, text, objectName, host());
}

void TfSQL3Window::runSql(const QString &text)
{
    // The text is opened and run at once.
    openSql(text, QString())->RunWithResultSplit(4);
}

QString TfSQL3Window::selectedName() const
{
    const QTreeWidgetItem *node = m_tree->selectedNode();
    // Answers an empty name when nothing is selected.
    return node ? node->text(0) : QString();
}

void TfSQL3Window::onConnect()
{
    // The new file opens beside the old one: a connect that fails leaves the
    // open database, its tree and its grid as they were.
    SqliteConnection opened;
    opened.setOwner(HandleOf(this));
    // The new connection gets the current one's busy timeout, so reconnecting keeps that setting.
    opened.setBusyTimeout(m_conn->busyTimeout());
    opened.setDatabase(m_panel->database());
    opened.setDriver(m_panel->driver());
    // Without the panel's create flag, only an existing file may be opened.
    opened.setMustExist(!m_panel->createFlag());
    Tdm *dm = DataModule();
    const QString collation = m_panel->collation();
    if (dm && dm->OpenDatabase(&opened, collation)) {
        showConnected(opened, collation);
    } else if (!m_conn->connected()) {
        m_memo->clear();
        m_statusCollate->setText(QStringLiteral("  collate:"));
        m_statusDriver->setText(QStringLiteral("  driver version:"));
        m_statusFile->setText(QStringLiteral("  not open"));
        m_tree->clearToRoots();
    }
    updateActions();
    // The launcher is told after both success and failure.
    PostSuiteMessage(host(), suite::launcher::kWindowRetitled, HandleOf(this));
    PostSuiteMessage(host(), suite::launcher::kInspectorShow, HandleOf(this));
}

void TfSQL3Window::showConnected(SqliteConnection &opened, const QString &collation)
{
    m_memo->clear();
    // The grid's rows go before the connection they were read from.
    freeGridDataset();
    m_memoHint.clear();
    m_gridHint.clear();
    // The new connection is adopted only after the grid has let go of rows from the old one.
    m_conn->adopt(opened);
    setWindowTitle(QStringLiteral("SQLite3: ") + QFileInfo(m_conn->database()).fileName());
    {
        const auto settings = OpenSettings();
        // The panel's database and driver are stored together with the collation that was used to
        // open.
        settings->setValue(QStringLiteral("DATABASE/DB"), m_panel->database());
        settings->setValue(QStringLiteral("DATABASE/DRIVER"), m_panel->driver());
        settings->setValue(QStringLiteral("DATABASE/COLLATE"), collation);
    }
    buildTree();
    {
        const auto settings = OpenSettings();
        recent_files::Add(*settings, m_conn->database(), QDateTime::currentDateTime());
    }
    m_statusCollate->setText(QStringLiteral("  collate: ") + collation);
    m_statusDriver->setText(QStringLiteral("  driver version: ") + m_conn->version());
    m_statusFile->setText(QStringLiteral("  database file: ") + m_conn->database());
    QTreeWidgetItem *tables = m_tree->root(SchemaTree::kTables);
    // The first table is selected and shown only when the database has tables; otherwise the grid
    // stays empty.
    if (tables->childCount() > 0) {
        tables->setExpanded(true);
        m_tree->selectNode(tables->child(0));
        showSelected();
    }
}

void TfSQL3Window::onCancelConnect()
{
    m_panel->hide();
    EnableActions(m_actions->all, m_conn->connected());
    updateActions();
}

void TfSQL3Window::onLogin()
{
    showConnectPanel();
}

void TfSQL3Window::onRefresh()
{
    if (!m_conn->connected())
        return;
    // The selection is remembered as a position because the rebuild replaces every node; if
    // objects were added or dropped, that position may hold a different node.
    const int position = m_tree->absoluteIndex(m_tree->selectedNode());
    // The grid's rows go before the connection is reopened under them.
    freeGridDataset();
    Tdm *dm = DataModule();
    // The same connection is reopened; on failure the tree falls back to its roots and the rest is
    // skipped.
    if (!dm || !dm->OpenDatabase(m_conn.get(), m_panel->collation())) {
        m_tree->clearToRoots();
        updateActions();
        return;
    }
    buildTree();
    if (QTreeWidgetItem *node = m_tree->nodeAt(position)) {
        QTreeWidgetItem *top = node;
        // The top-level branch is expanded so the restored selection is visible.
        while (top->parent())
            top = top->parent();
        top->setExpanded(true);
        m_tree->selectNode(node);
        showSelected();
    }
    updateActions();
}

void TfSQL3Window::onGoSQL()
{
    openSql(QStringLiteral("/* enter SQL command */"), QString());
}

void TfSQL3Window::onNewTable()
{
    OpenTableDesigner(this, m_conn.get(), QString());
}

void TfSQL3Window::onModifyTable()
{
    OpenTableDesigner(this, m_conn.get(), m_gridHint);
}

void TfSQL3Window::onDropCreate()
{
    const TMetaItem *item = SchemaTree::itemOf(m_tree->selectedNode());
    if (!item)
        return;
    // The script is only shown in a new SQL window and is not run.
    openSql(ObjectScript(item->Kind, item->Name, item->SQL), selectedName());
}

void TfSQL3Window::onDrop()
{
    const TMetaItem *item = SchemaTree::itemOf(m_tree->selectedNode());
    if (!item)
        return;
    // The name is quoted, and only the four object kinds get a statement; any other kind opens
    // nothing.
    const QString name = QuoteIdentifier(selectedName());
    QString text;
    switch (item->Kind) {
    case kMetaTable:
        text = QStringLiteral("/* Warning!  Dropping the table will delete all the data. */\r\nDROP TABLE ") + name;
        break;
    case kMetaView: text = QStringLiteral("DROP VIEW ") + name; break;
    case kMetaTrigger: text = QStringLiteral("DROP TRIGGER ") + name; break;
    case kMetaIndex: text = QStringLiteral("DROP INDEX ") + name; break;
    default: return;
    }
    openSql(text, selectedName());
}

void TfSQL3Window::onModifyObject(const QString &drop)
{
    // The statement is the DROP prefix, the quoted name, a separator line and then the memo's
    // current text, so editing and running it replaces the object.
    openSql(drop + QuoteIdentifier(selectedName()) + QStringLiteral(";\r\n----------\r\n") + m_memo->text(),
            selectedName());
}

void TfSQL3Window::onRenameTable()
{
    OpenRenameTableDialog(this, m_conn.get(), selectedName(), host());
}

void TfSQL3Window::onCreateIndex()
{
    OpenIndexDialog(this, m_conn.get(), selectedName(), host());
}

void TfSQL3Window::onNewTrigger(int kind)
{
    QString name;
    if (const TMetaItem *item = SchemaTree::itemOf(m_tree->selectedNode())) {
        // The selected name goes into the template only if it fits the kind: a table for the kinds
        // below instead-of, or a view for instead-of; otherwise the name is left empty.
        if ((kind < kTriggerInsteadOf && item->Kind == kMetaTable) ||
            (kind == kTriggerInsteadOf && item->Kind == kMetaView))
            name = selectedName();
    }
    openSql(TriggerTemplate(kind, name), QStringLiteral("Create trigger"));
}

void TfSQL3Window::onSelectTableView()
{
    runSql(QStringLiteral("SELECT * FROM ") + QuoteIdentifier(selectedName()));
}

void TfSQL3Window::onSelectMaster()
{
    runSql(QStringLiteral("select * from sqlite_master"));
}

void TfSQL3Window::onSelectTableInfo()
{
    runSql(QStringLiteral("PRAGMA table_info(") + QuoteIdentifier(selectedName()) + u')');
}

void TfSQL3Window::onSelectIndexInfo()
{
    runSql(QStringLiteral("PRAGMA index_info(") + QuoteIdentifier(selectedName()) + u')');
}

void TfSQL3Window::onDeleteRec()
{
    Tdm *dm = DataModule();
    if (!dm || !m_dataset || !m_dataset->isOpen())
        return;
    // Nothing is deleted unless the user confirms.
    if (!dm->Confirm(QStringLiteral("Delete selected record?")))
        return;
    const RowKey key = m_grid->currentKey();
    try {
        if (!m_conn->connected())
            throw SqliteError(QStringLiteral("The database is not open."));
        // An invalid key, or a rowid key with a negative rowid, cannot name a row, so the delete
        // is refused before the dataset is touched.
        if (!key.isValid() || (key.isRowId() && key.rowid() < 0))
            throw SqliteError(QStringLiteral("The record has no rowid."));
        // The rowid or the key is bound; a delete that removes no row is a failure.
        m_dataset->deleteRow(key);
    } catch (const SqliteError &error) {
        m_conn->setFailedMark(1);
        Prompts().error(QStringLiteral("SQL command error:"), error.message(), QStringLiteral("Error"));
        updateActions();
        return;
    }
    // After a delete the dataset is reloaded and given back to the grid, and the columns are
    // fitted again.
    dm->RefreshTable(m_dataset.get(), 0);
    m_grid->setDataset(m_dataset.get());
    m_grid->fitColumns(0);
    updateActions();
}

void TfSQL3Window::onEmptyTable()
{
    TfSQL3Window2 *window = openSql(QString(), QString());
    // The DELETE is only placed in the editor; the user must run it.
    window->editor()->setText(QStringLiteral("/* make sure the erasure of data */\r\nDELETE FROM ") +
                              QuoteIdentifier(m_gridHint));
}

void TfSQL3Window::onGetInsertSQL()
{
    // The generated INSERTs go to a window without a connection, as text to copy or save.
    TfSQL3Window2 *window = openSql(QString(), QString(), false);
    QStringList lines;
    if (Tdm *dm = DataModule())
        dm->InsertStatements(m_conn.get(), &lines, m_gridHint);
    window->editor()->setText(lines.join(QStringLiteral("\r\n")));
}

void TfSQL3Window::onExportData()
{
    Tdm *dm = DataModule();
    // The export's row count goes to the note; a negative count means the export reported its own
    // failure and no note is shown.
    if (dm && dm->SaveFileDialog(QStringLiteral("sql"), QStringLiteral("SQL commands (*.SQL)|*.sql|All files (*.*)|*.*")))
        NoteExportDone(statusBar(), dm->ExportInsertFile(m_conn.get(), nullptr, m_gridHint, dm->saveFileName()),
                       dm->saveFileName());
}

void TfSQL3Window::onExportDataXML()
{
    Tdm *dm = DataModule();
    // The encoding is asked for first; an empty answer cancels the export.
    const QString encoding = AskXMLEncoding(this);
    if (!dm || encoding.isEmpty())
        return;
    // rows stays -1 unless the export sets it, and NoteExportDone shows nothing in that case.
    int64_t rows = -1;
    if (dm->SaveFileDialog(QStringLiteral("xml"), QStringLiteral("XML files (*.XML)|*.xml|All files (*.*)|*.*")) &&
        dm->ExportXML(m_conn.get(), encoding, dm->saveFileName(), m_gridHint, &rows))
        NoteExportDone(statusBar(), rows, dm->saveFileName());
}

void TfSQL3Window::onExportDataCSV()
{
    Tdm *dm = DataModule();
    // A null delimiter means the question was cancelled.
    const QChar delimiter = AskCSVDelimiter(this);
    if (!dm || delimiter.isNull())
        return;
    int64_t rows = -1;
    if (dm->SaveFileDialog(QStringLiteral("csv"), QStringLiteral("CSV files (*.CSV)|*.csv|All files (*.*)|*.*")) &&
        dm->ExportCSV(m_conn.get(), delimiter, dm->saveFileName(), m_gridHint, &rows))
        NoteExportDone(statusBar(), rows, dm->saveFileName());
}

void TfSQL3Window::onExportDBSchema()
{
    TfSQL3Window2 *window = openSql(QString(), QString(), false);
    QStringList lines;
    if (Tdm *dm = DataModule())
        dm->ExportSchema(m_conn.get(), lines);
    window->editor()->setText(lines.join(QStringLiteral("\r\n")));
}

void TfSQL3Window::onMenu()
{
    // The action states are recomputed before the menu opens, so its entries match the current
    // selection.
    updateActions();
    m_menuButton->showMenu();
}

} // namespace tessaly
