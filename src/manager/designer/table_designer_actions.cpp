// What the table designer's actions do: fields, scripts, Execute!, files.
#include "table_designer.h"

#include "data_module.h"
#include "table_change_plan.h"
#include "field_dialog.h"
#include "platform/prompt_service.h"
#include "result_lexer.h"
#include "sql_panes.h"
#include "sql_names.h"
#include "sql_text.h"
#include "sql_window_bridge.h"
#include "sqlite/sqlite_connection.h"

#include "qsci.h"
#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QSaveFile>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <climits>

namespace tessaly {
namespace {

// The same filter goes to the data module's save and open dialogs, so definition files are written
// and read under one pattern.
const QString kFileFilter = QStringLiteral("Create table commands (*.TDF)|*.tdf|All files (*.*)|*.*");

// The designer's progress bar, repainted at once so the rebuild needs no event loop.
class BarProgress final : public ProgressSink {
public:
    explicit BarProgress(QProgressBar *bar) : m_bar(bar) {}
    // Worked example: a maximum of 5,000,000,000 gives a scale of 5,000,000,000 / 2,147,483,647 +
    // 1 = 3 and a bar maximum of 1,666,666,666. Any maximum up to INT_MAX keeps a scale of 1. A
    // maximum of 0 still gives the bar a maximum of 1.
    void setMaximum(int64_t maximum) override
    {
        // A bar counts in int: very long tables are shown in steps.
        m_scale = std::max<int64_t>(1, maximum / INT_MAX + 1);
        m_bar->setMaximum(int(std::max<int64_t>(1, maximum / m_scale)));
        m_bar->repaint();
    }
    void setPosition(int64_t position) override
    {
        // The position is divided by the same scale and clamped to the bar's maximum, so a
        // position past the announced maximum fills the bar instead of overflowing int.
        m_bar->setValue(int(std::min<int64_t>(position / m_scale, m_bar->maximum())));
        m_bar->repaint();
    }

private:
    QProgressBar *m_bar;
    int64_t m_scale = 1;
};

// Both regenerateScripts and modifyTable build their plan through this function, so the script
// shown on the page and the one compared at Execute! come from the same input. Without a
// connection the engine version is 0.
tabledef::TableChangePlan PlanOf(SqliteConnection *conn, const QString &table, const QString &createSql,
                                 const QStringList &captured, const tabledef::FieldRows &rows, bool dependentsEdited)
{
    tabledef::TableChangeInput input;
    input.table = table;
    input.createSql = createSql;
    input.dependents = captured;
    input.rows = rows;
    input.engineVersion = conn ? tabledef::EngineVersionNumber(conn->version()) : 0;
    input.dependentsEdited = dependentsEdited;
    return tabledef::PlanTableChange(input);
}

// The editor may keep another line break than the plan writes.
bool SameScript(QString shown, QString planned)
{
    // The parameters are copies, so replace() rewrites only them. "a\r\nb" and "a\nb" compare
    // equal.
    return shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")) ==
           planned.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

bool IsCreateStatement(const QString &script)
{
    // Comments are stripped and blanks trimmed first, so a script that opens with a comment still
    // counts. Any statement starting with CREATE, in any case, takes the rebuild path in
    // RunChange, not only CREATE TABLE.
    return StripComments(script).trimmed().startsWith(QLatin1String("CREATE"), Qt::CaseInsensitive);
}

// Asks before a change that removes more than the fields deleted.
bool ConfirmLost(const QStringList &lost)
{
    // An empty list returns true without asking.
    return lost.isEmpty() ||
           Prompts().confirm(QStringLiteral("This change removes more than the fields deleted. Continue?"),
                             QStringLiteral("Warning"),
                             QStringLiteral("Removed by the change:\n") + lost.join(QLatin1Char('\n')));
}

// What Execute! runs in modify mode: the plan, or the "Table" page as edited
// by hand (a CREATE TABLE as the rebuild, other statements in place).
struct TableChangeRun {
    QString table;
    tabledef::TableChangePlan plan;
    QString script;
    // True when the page text matches the plan. The plan's statements then run; otherwise the page
    // text in script runs.
    bool planned = false;
    QString dependents;
    QStringList nameMap;
};

// There are four cases. A planned in-place change runs the plan's statements through AlterTable.
// Hand-written text that is not a CREATE runs as a single AlterTable statement. A planned rebuild
// runs through ModifyTable with the plan's CREATE, name map and statements. Hand-written CREATE
// text runs through ModifyTable as the rebuild definition.
bool RunChange(TdmCore &dm, SqliteConnection *conn, const TableChangeRun &run, QStringList &log, ProgressSink *progress)
{
    if (run.planned && run.plan.kind == tabledef::TableChangePlan::kInPlace)
        return dm.AlterTable(conn, log, progress, run.table, run.plan.statements, run.plan.createSql, run.dependents,
                             run.nameMap);
    if (!run.planned && !IsCreateStatement(run.script))
        return dm.AlterTable(conn, log, progress, run.table, {run.script}, QString(), run.dependents, run.nameMap);
    if (run.planned)
        return dm.ModifyTable(conn, log, progress, run.table, run.plan.createSql, run.dependents, run.plan.nameMap,
                              run.plan.statements);
    return dm.ModifyTable(conn, log, progress, run.table, run.script, run.dependents, run.nameMap);
}

} // namespace

void TfSQL3table::onCreateTable()
{
    // A disabled action makes a direct call do nothing, just as the button does.
    if (!m_actCreateTable->isEnabled())
        return;
    sqlpane::SetResultText(m_tableResult, QString());
    // Clearing this drops hand edits on the dependents page, so regenerateScripts refills it from
    // the plan.
    m_dependingEdited = false;
    regenerateScripts();
    m_pages->setCurrentWidget(pageVisible(m_dependingPage) ? m_dependingPage : m_tablePage);
}

// In modify mode the "Table" page shows what Execute! runs: the statements
// that change the table in place, or the CREATE TABLE of its rebuild.
void TfSQL3table::regenerateScripts()
{
    // m_filling is true only while the editors are set here, which marks these text changes as the
    // designer's own.
    m_filling = true;
    if (m_modifyMode) {
        const tabledef::TableChangePlan plan =
            PlanOf(m_conn, m_oldTableName, m_createSql, m_captured, m_rows, m_dependingEdited);
        m_tableEditor->setText(plan.script());
        // Hand-edited dependents are kept. The plan fills that page only while the user has not
        // touched it.
        if (!m_dependingEdited)
            m_depEditor->setText(plan.dependents);
    } else {
        // In create mode the script is a CREATE TABLE built from the rows and the name box as it
        // reads now.
        m_tableEditor->setText(tabledef::BuildCreateSQL(m_rows, m_name->text()));
    }
    m_filling = false;
}

int32_t TfSQL3table::fieldFlags() const
{
    // The flags go to the field dialog. A primary key anywhere in the rows sets kHasPrimaryKey.
    // kTableHasRows is set only in modify mode, when the loaded table holds at least one row.
    int32_t flags = tabledef::HasPrimaryKey(m_rows) ? Tfield_item::kHasPrimaryKey : 0;
    Tdm *dm = DataModule();
    if (m_modifyMode && dm && dm->CountRows(m_conn, m_oldTableName) > 0)
        flags |= Tfield_item::kTableHasRows;
    return flags;
}

bool TfSQL3table::onAddField()
{
    if (!m_actAddField->isEnabled())
        return false;
    m_pages->setCurrentWidget(m_fieldPage);
    Tfield_item item;
    // A new field starts as VARCHAR of length 8, marked as new.
    item.Flags = fieldFlags() | Tfield_item::kNewField;
    item.FieldType = QStringLiteral("VARCHAR");
    item.Length = 8;
    // A cancelled dialog leaves the rows untouched and returns false.
    if (!EditField(this, true, item))
        return false;
    m_modified = true;
    m_rows << tabledef::RowFromItem(item);
    showRows();
    selectRow(int(m_rows.size()) - 1);
    // The field page was put in front above, so no script page needs refilling; only the actions
    // are updated.
    updateActions();
    return true;
}

void TfSQL3table::onEditField()
{
    const int index = selectedRow();
    // Rows with fewer cells than kColumnCount are not edited.
    if (!m_actEditField->isEnabled() || index < 0 || m_rows.at(index).cells.size() < tabledef::kColumnCount)
        return;
    Tfield_item item = tabledef::ItemFromRow(m_rows.at(index));
    item.Flags = fieldFlags();
    // A row with no old name gets kAddedField as well.
    if (!m_rows.at(index).hasOldName)
        item.Flags |= Tfield_item::kAddedField;
    if (!EditField(this, true, item))
        return;
    tabledef::ApplyItem(m_rows[index], item);
    showRow(index);
    selectRow(index);
    listChanged();
}

void TfSQL3table::onDeleteField()
{
    const int index = selectedRow();
    if (!m_actDeleteField->isEnabled() || index < 0)
        return;
    m_rows.removeAt(index);
    // The row and its list item are removed at the same index, so the list stays aligned with
    // m_rows. takeTopLevelItem hands over the item, which is why it is deleted.
    delete m_list->takeTopLevelItem(index);
    listChanged();
}

void TfSQL3table::onMove(int step)
{
    const int index = selectedRow();
    const int other = index + step;
    // Example: the first row with step -1 gives other = -1, so nothing moves. The same holds with
    // no selection or fewer than two rows.
    if (index < 0 || m_rows.size() < 2 || other < 0 || other >= m_rows.size())
        return;
    m_rows.swapItemsAt(index, other);
    // Both swapped rows are redrawn, and the selection follows the moved field.
    showRow(index);
    showRow(other);
    selectRow(other);
    listChanged();
}

void TfSQL3table::listChanged()
{
    // Every list change marks the designer as modified, even when the move or edit leaves the
    // definition as loaded.
    m_modified = true;
    definitionChanged();
}

// The tool bar, the name box and loading a file change the definition also
// while a script page is in front; the scripts shown there, which Execute!
// runs, must then follow.
void TfSQL3table::definitionChanged()
{
    if (scriptPageInFront())
        regenerateScripts();
    updateActions();
}

bool TfSQL3table::sameDatabase()
{
    // Without a connection there is nothing to compare, so this counts as the same database.
    if (!m_conn || m_conn->database() == m_database)
        return true;
    // The manager window has connected to another file since the designer
    // opened; its definition belongs to the old database.
    const QString instruction = QStringLiteral("SQL command error:");
    const QString content = QStringLiteral("The manager window is connected to another database now; "
                                           "this window belongs to ") +
                            m_database + QLatin1Char('.');
    Prompts().error(instruction, content, QStringLiteral("Error"));
    sqlpane::SetResultText(m_tableResult, instruction + QLatin1Char('\n') + content);
    return false;
}

bool TfSQL3table::validTableName()
{
    // A new table's name loses its blanks; an existing table keeps its own.
    if (!m_modifyMode)
        m_name->setText(m_name->text().trimmed());
    const QString name = m_name->text();
    const QString problem = TableNameProblem(name);
    if (problem.isEmpty())
        return true;
    m_nameRefused = true;
    updateActions();
    // A blank name shows only the problem, without repeating the empty text.
    const QString content = name.trimmed().isEmpty() ? problem : name + u'\n' + problem;
    Prompts().error(QStringLiteral("Invalid table name:"), content, QStringLiteral("Error"));
    m_name->setFocus();
    return false;
}

void TfSQL3table::onRunSQL()
{
    // The database check comes first, so no name prompt appears for a window whose database has
    // gone.
    if (!m_actRunSQL->isEnabled() || !sameDatabase() || !validTableName())
        return;
    if (m_modifyMode)
        modifyTable();
    else
        createTable();
}

void TfSQL3table::createTable()
{
    QStringList lines;
    // The lexer's keyword list goes to RunScript and is written back afterwards, so keyword
    // changes made during the run reach the result pane's colouring.
    QStringList keywords = m_tableLexer->keywordList();
    const bool ok = sqlw::RunScript(m_owner, m_conn, lines, &keywords, m_tableEditor->text(), m_name->text());
    m_tableLexer->setKeywords(keywords);
    sqlpane::SetResultText(m_tableResult, lines.join(QLatin1Char('\n')));
    // On success the window closes. On failure it comes to the front with the output.
    if (ok) {
        close();
        return;
    }
    raise();
    activateWindow();
}

void TfSQL3table::modifyTable()
{
    Tdm *dm = DataModule();
    if (!dm)
        return;
    // The stored definition is checked against the database before any planning. If the table, its
    // indexes or its triggers have changed since loading, nothing runs.
    if (tabledef::ChangedSinceLoading(*dm, m_conn, m_oldTableName, m_createSql, m_captured)) {
        const QString instruction = QStringLiteral("Modify table error:");
        const QString content = QStringLiteral("The table, its indexes or its triggers have changed since this window "
                                               "loaded them. Close the window and modify the table again.");
        Prompts().error(instruction, content, QStringLiteral("Error"));
        sqlpane::SetResultText(m_tableResult, instruction + QLatin1Char('\n') + content);
        return;
    }
    TableChangeRun run;
    run.table = m_oldTableName;
    run.plan = PlanOf(m_conn, m_oldTableName, m_createSql, m_captured, m_rows, m_dependingEdited);
    run.script = m_tableEditor->text();
    // Dependents edited after the page was filled still make the change a rebuild.
    run.planned = SameScript(run.script, run.plan.script()) ||
                  (m_dependingEdited &&
                   SameScript(run.script, PlanOf(m_conn, m_oldTableName, m_createSql, m_captured, m_rows, false).script()));
    // A planned change with nothing to do closes the window as unmodified and runs nothing.
    if (run.planned && run.plan.kind == tabledef::TableChangePlan::kNothing) {
        m_modified = false;
        close();
        return;
    }
    // Only planned runs ask about lost objects. Hand-written scripts run without this prompt.
    if (run.planned && !ConfirmLost(run.plan.lost))
        return;
    // The dependents are taken from their editor whether the run is planned or not.
    run.dependents = m_depEditor->text();
    run.nameMap = tabledef::NameMap(m_rows);
    setProgressShown(true);
    // The table's name is set as the pending selection before the change runs.
    PendingSelectionName() = m_name->text();
    QStringList log;
    BarProgress progress(m_progress);
    const bool ok = RunChange(*dm, m_conn, run, log, &progress);
    // A failed run keeps the designer marked as modified, and the data module's error is added to
    // the log.
    m_modified = !ok;
    if (!ok)
        log << dm->errorInstruction() << dm->errorContent();
    sqlpane::SetResultText(m_tableResult, log.join(QLatin1Char('\n')));
    // Both result panes receive the same log.
    sqlpane::SetResultText(m_depResult, log.join(QLatin1Char('\n')));
    if (ok)
        SendSuiteMessage(m_owner, suite::manager::kSchemaChanged, 1);
    updateActions();
    setProgressShown(false);
    if (ok) {
        close();
        return;
    }
    // The change was rolled back: the window stays with the table as loaded and the log.
    m_pages->setCurrentWidget(m_tablePage);
}

void TfSQL3table::setProgressShown(bool shown)
{
    // The bar is reset to a range of 1..1 each time the panel is shown or hidden. BarProgress sets
    // the real maximum once the run reports it.
    m_progress->setMinimum(1);
    m_progress->setMaximum(1);
    m_progress->setValue(0);
    m_progressPanel->setHidden(!shown);
    if (shown) {
        // The field page is put in front and repainted at once, so the panel shows before the run
        // starts.
        m_pages->setCurrentWidget(m_fieldPage);
        repaint();
    }
}

void TfSQL3table::onSaveTmp()
{
    Tdm *dm = DataModule();
    // A disabled action, no data module or a cancelled dialog each return silently.
    if (!m_actSaveTmp->isEnabled() || !dm || !dm->SaveFileDialog(QStringLiteral("tdf"), kFileFilter))
        return;
    // QSaveFile writes to a temporary file and replaces the target only at commit. A failure at
    // open, write or commit falls through to the error prompt.
    QSaveFile file(dm->saveFileName());
    if (file.open(QIODevice::WriteOnly) && file.write(tabledef::DefinitionFileBytes(m_name->text(), m_rows)) >= 0 &&
        file.commit())
        return;
    Prompts().error(QStringLiteral("Save to file error:"), file.errorString(), QStringLiteral("Error"));
}

void TfSQL3table::onLoadTmp()
{
    Tdm *dm = DataModule();
    if (!m_actLoadTmp->isEnabled() || !dm || !dm->OpenFileDialog(QStringLiteral("tdf"), kFileFilter, QString()))
        return;
    const tabledef::DefinitionFile file = tabledef::ReadDefinitionFile(dm->openFileName());
    // A file that fails to read leaves the designer as it was.
    if (!file.ok) {
        Prompts().error(QStringLiteral("Load from file error:"), file.error, QStringLiteral("Error"));
        return;
    }
    // Loading a file always switches to create mode: the old name is cleared, the name box is
    // enabled and the title changes, even if a table was being modified.
    m_rows = file.rows;
    showRows();
    m_oldTableName.clear();
    m_modifyMode = false;
    m_name->setEnabled(true);
    m_name->setText(file.tableName);
    setWindowTitle(QStringLiteral(" Create new table, ") + (m_conn ? m_conn->database() : QString()));
    // listChanged marks the designer as modified and refills the scripts if a script page is in
    // front.
    listChanged();
}

void TfSQL3table::onMenu()
{
    // The actions are updated first, so the menu's items match the current state when it opens.
    updateActions();
    m_menuButton->showMenu();
}

} // namespace tessaly
