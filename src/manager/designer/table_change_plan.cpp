/*
 * Decides how an edit of the field list reaches the database and renders it as a script.
 * PlanTableChange parses the CREATE TABLE and compares it with the rows. It always builds the
 * edited CREATE TABLE and the kept dependents, then picks one of three outcomes. It does nothing
 * when columns keep their order unchanged and no dependents were edited. It changes the table in
 * place with ALTER TABLE when nothing is lost and InPlaceCheck accepts every row and drop.
 * Otherwise it rebuilds, and RenameAfterRebuild may turn the rebuild into one under the old names
 * followed by in-place renames. A definition that cannot be parsed gets a rebuild from the field
 * list alone.
 */
#include "table_change_plan.h"

#include "create_table_text.h"
#include "dependent_statements.h"
#include "field_list_changes.h"
#include "rebuilt_create_table.h"
#include "sql_names.h"
#include "sql_text.h"
#include "sql_tokenizer.h"
#include "table_sql_parser.h"

#include <QSet>

namespace tessaly::tabledef {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A default ADD COLUMN takes for rows already there: a literal.
bool IsConstantDefault(const QString &text)
{
    const QList<SqlToken> tokens = TokenizeSql(text).tokens;
    qsizetype first = 0, last = tokens.size() - 1;
    // Balanced outer parentheses are peeled off. Example: "((1))" has its first token paired with
    // the last, then the second with the fourth, leaving only 1.
    while (last > first && tokens[first].kind == SqlToken::Symbol && text.at(tokens[first].start) == u'(' &&
           tokens[first].partner == last) {
        ++first;
        --last;
    }
    auto spelled = [&](qsizetype i) { return QStringView(text).mid(tokens[i].start, tokens[i].length); };
    // One sign before a single token is skipped, so "-5" leaves only the number.
    if (last == first + 1 && tokens[first].kind == SqlToken::Symbol && (spelled(first) == u"-" || spelled(first) == u"+"))
        ++first;
    // Anything other than one token is refused: an expression, a call, or an empty text, where
    // last is -1.
    if (last != first)
        return false;
    const SqlToken::Kind kind = tokens[first].kind;
    return kind == SqlToken::Number || kind == SqlToken::String || kind == SqlToken::Blob ||
           (kind == SqlToken::Word &&
            (IsKeyword(spelled(first), u"NULL") || IsKeyword(spelled(first), u"TRUE") || IsKeyword(spelled(first), u"FALSE")));
}

bool IsNullDefault(const QString &text)
{
    QString bare = text.trimmed();
    while (bare.startsWith(u'(') && bare.endsWith(u')'))
        bare = bare.mid(1, bare.size() - 2).trimmed();
    // An empty default counts as NULL, so a NOT NULL field without a default is refused.
    return bare.isEmpty() || IsKeyword(bare, u"NULL");
}

class InPlaceCheck {
public:
    InPlaceCheck(const TableChangeInput &input, const FieldListChanges &comparison)
        : m_in(input), m_c(comparison), m_scan{comparison.definition.name}
    {
        for (const ColumnDefinition &column : comparison.definition.columns)
            m_names.insert(AsciiUpper(column.name));
    }

    bool possible() const
    {
        // Hand-edited dependents, a new key or moved fields always need the rebuild.
        if (m_in.dependentsEdited || m_c.addsKey || !keepsOrder())
            return false;
        for (int r = 0; r < m_in.rows.size(); ++r) {
            const RowChange &change = m_c.changes[r];
            if (change.column < 0 ? !addable(m_in.rows[r]) : !renamable(m_in.rows[r], change))
                return false;
        }
        for (int column : m_c.droppedColumns) {
            if (!droppable(column))
                return false;
        }
        return true;
    }

private:
    // Kept fields in their old order, new ones after all of them.
    bool keepsOrder() const
    {
        // Example: read columns in the order 0, 2 pass; 2, 0 fail; 0, new, 1 fail, since new
        // fields must come after all kept ones.
        int last = -1;
        bool added = false;
        for (const RowChange &change : m_c.changes) {
            if (change.column < 0) {
                added = true;
            } else {
                if (added || change.column < last)
                    return false;
                last = change.column;
            }
        }
        return true;
    }

    bool freeName(const FieldRow &row) const { return !m_names.contains(AsciiUpper(WrittenName(row))); }

    bool renamable(const FieldRow &row, const RowChange &change) const
    {
        if (change.rebuildOnly())
            return false;
        // The new name must not be any column's old name. So renaming "a" to "A" is not free and
        // goes to the rebuild.
        return !change.renamed || (m_in.engineVersion >= kRenameColumnVersion && freeName(row));
    }

    // What ALTER TABLE ADD COLUMN takes; a note needs the rebuild, the only
    // place its comment can go.
    bool addable(const FieldRow &row) const
    {
        const QString defaultText = DefaultText(row);
        // ADD COLUMN cannot add a key field, and the name must not clash with any existing column,
        // dropped ones included.
        if (row.primaryKey() || !row.cell(kNote).trimmed().isEmpty() || !freeName(row))
            return false;
        // Example: a default of CURRENT_TIMESTAMP is a word other than NULL, TRUE or FALSE, so it
        // is refused.
        if (!defaultText.isEmpty() && !IsConstantDefault(defaultText))
            return false;
        if (row.notNull() && IsNullDefault(defaultText))
            return false;
        return row.cell(kCheck).trimmed().isEmpty() || m_in.engineVersion >= kCheckedAddColumnVersion;
    }

    // What DROP COLUMN is known to refuse goes to the rebuild at once; a
    // trigger or view naming the column makes the engine refuse, and the
    // rebuild takes over then.
    bool droppable(int i) const
    {
        const ColumnDefinition &column = m_c.definition.columns[i];
        // Key, UNIQUE and REFERENCES columns go to the rebuild.
        if (m_in.engineVersion < kDropColumnVersion || column.primaryKeyIndex > 0 || column.unique ||
            !column.references.isEmpty())
            return false;
        const QSet<QString> name{AsciiUpper(column.name)};
        // The column must not be named by any table constraint, any other column's clauses, or the
        // indexed part of any captured dependent.
        for (const QString &constraint : m_c.definition.tableConstraints) {
            if (NamesAnyColumn(constraint, name, m_scan))
                return false;
        }
        for (const ColumnDefinition &other : m_c.definition.columns) {
            if (&other != &column && NamesAnyColumn(other.constraints.join(u' '), name, m_scan))
                return false;
        }
        for (const QString &statement : m_in.dependents) {
            if (NamesAnyColumn(IndexedPart(statement), name, m_scan))
                return false;
        }
        return true;
    }

    const TableChangeInput &m_in;
    const FieldListChanges &m_c;
    ColumnNameScan m_scan;
    QSet<QString> m_names;
};

QString RenameStatement(const QString &table, const QString &from, const QString &to)
{
    return QStringLiteral("ALTER TABLE ") + QuoteIdentifier(table) + QStringLiteral(" RENAME COLUMN ") +
           QuoteIdentifier(from) + QStringLiteral(" TO ") + QuoteIdentifier(to);
}

QStringList AlterStatements(const TableChangeInput &input, const FieldListChanges &c)
{
    const QString table = QStringLiteral("ALTER TABLE ") + QuoteIdentifier(input.table);
    QStringList renames, drops, adds;
    for (int r = 0; r < input.rows.size(); ++r) {
        const FieldRow &row = input.rows[r];
        if (c.changes[r].column < 0)
            adds << table + QStringLiteral(" ADD COLUMN ") + ColumnText(row, false);
        else if (c.changes[r].renamed)
            renames << RenameStatement(input.table, row.oldName, WrittenName(row));
    }
    for (int column : c.droppedColumns)
        drops << table + QStringLiteral(" DROP COLUMN ") + QuoteIdentifier(c.definition.columns[column].name);
    // Whatever the row order, renames run first, then drops, then adds.
    return renames + drops + adds;
}

bool Unchanged(const FieldListChanges &c)
{
    if (!c.droppedColumns.isEmpty())
        return false;
    int last = -1;
    for (const RowChange &change : c.changes) {
        // A new field, a moved column, a rename or any other change counts.
        if (change.column < 0 || change.column < last || change.renamed || change.rebuildOnly())
            return false;
        last = change.column;
    }
    return true;
}

// The captured dependents without the indexes and triggers using dropped
// columns, which are named as lost: re-created, a trigger would fail at its
// first run.
QStringList KeptDependents(const QStringList &captured, const FieldListChanges &c, QStringList &lost)
{
    QStringList kept;
    const ColumnNameScan scan{c.definition.name};
    for (qsizetype i = 0; i < captured.size(); ++i) {
        const QString &statement = captured[i];
        // Indexes are tested on their indexed part; triggers are tested by TriggerUsesColumns.
        if (NamesAnyColumn(IndexedPart(statement), c.dropped, scan)) {
            lost << QStringLiteral("index ") + DependentName(statement);
        } else if (TriggerUsesColumns(statement, c.dropped)) {
            lost << QStringLiteral("trigger ") + DependentName(statement);
            // CaptureDependents writes a blank line after each trigger; it is skipped along with a
            // lost trigger.
            if (i + 1 < captured.size() && captured[i + 1].isEmpty())
                ++i; // the blank line after it
        } else {
            kept << statement;
        }
    }
    return kept;
}

// A rebuild leaves other tables' foreign keys, views and triggers naming a
// renamed column by its old name. Where the engine renames columns, the
// rebuild keeps the old names and the renames run in place after it. Names
// that swap or come back as another field's name stay with the rebuild alone.
// Dependents edited by hand were edited as the page showed them: under the
// old names too.
void RenameAfterRebuild(const TableChangeInput &input, const TableDefinition &definition, const FieldListChanges &c,
                        TableChangePlan &plan)
{
    // Without renames, or on an engine that cannot rename, the plain rebuild the caller set up
    // stays.
    if (c.renamed.isEmpty() || input.engineVersion < kRenameColumnVersion)
        return;
    QSet<QString> oldNames;
    for (const ColumnDefinition &column : definition.columns)
        oldNames.insert(AsciiUpper(column.name));
    FieldRows rows = input.rows;
    QStringList renames;
    for (int r = 0; r < rows.size(); ++r) {
        if (c.changes[r].column < 0 || !c.changes[r].renamed)
            continue;
        const QString name = WrittenName(rows[r]);
        // A new name equal to any old column name, as with a swap, leaves the plain rebuild.
        if (oldNames.contains(AsciiUpper(name)))
            return;
        renames << RenameStatement(input.table, rows[r].oldName, name);
        // The copied row gets its old name back, so the rebuild writes the old name and the rename
        // runs afterwards.
        rows[r].cells[kName] = rows[r].oldName;
    }
    QSet<QString> names;
    for (const FieldRow &row : rows)
        names.insert(AsciiUpper(WrittenName(row)));
    // Example: renaming a to x while adding a new field a gives two rows named a after the
    // restore, so the plain rebuild stays.
    if (names.size() != rows.size())
        return;
    // Compared again with the restored rows, no rename shows. The CREATE TABLE, the dependents and
    // the name map are therefore all under the old names.
    const FieldListChanges kept = CompareFieldList(definition, rows);
    const RebuiltCreateTable rebuilt = RebuildCreateTable(input.createSql, kept, rows);
    QStringList lost = rebuilt.lost;
    const QString dependents = DependingScript(KeptDependents(input.dependents, kept, lost), rows);
    plan.createSql = rebuilt.createSql;
    plan.lost = lost;
    plan.dependents = dependents;
    plan.statements = renames;
    plan.nameMap = NameMap(rows);
}

// A definition that cannot be read is written anew from the field list.
TableChangePlan PlanFromFieldList(const TableChangeInput &input, const TableDefinition &definition)
{
    TableChangePlan plan;
    plan.kind = TableChangePlan::kRebuild;
    QString create = BuildCreateSQL(input.rows, input.table);
    // BuildCreateSQL starts with a comment line, and script adds its own comment, semicolon and
    // line end. So the text before "CREATE" and any trailing semicolons and line breaks are cut.
    create.remove(0, create.indexOf(QStringLiteral("CREATE")));
    while (create.endsWith(u'\n') || create.endsWith(u'\r') || create.endsWith(u';'))
        create.chop(1);
    plan.createSql = create;
    plan.dependents = DependingScript(input.dependents, input.rows);
    plan.nameMap = NameMap(input.rows);
    plan.lost << QStringLiteral("the table's definition, which could not be read: ") + definition.error;
    return plan;
}

} // namespace

int EngineVersionNumber(const QString &version)
{
    // Example: "3.35" gives 3, then 3035, then 3035000 with the missing third part as 0. "3"
    // alone, a non-number or a part over 999 gives 0. Parts after the third are ignored.
    const QStringList parts = version.trimmed().split(u'.');
    if (parts.size() < 2)
        return 0;
    int number = 0;
    for (int i = 0; i < 3; ++i) {
        bool ok = true;
        const int part = i < parts.size() ? parts.at(i).toInt(&ok) : 0;
        if (!ok || part < 0 || part > 999)
            return 0;
        number = number * 1000 + part;
    }
    return number;
}

QString TableChangePlan::script() const
{
    switch (kind) {
    case kInPlace:
        // Every statement ends with ";" and CRLF.
        return QStringLiteral("/* change the table in place */") + kCrLf + statements.join(u';' + kCrLf) + u';' + kCrLf;
    case kRebuild:
        // A rebuild with renames adds a second section for them after the CREATE TABLE.
        if (!statements.isEmpty())
            return QStringLiteral("/* create table SQL */") + kCrLf + createSql + u';' + kCrLf +
                   QStringLiteral("/* then the columns are renamed in place */") + kCrLf +
                   statements.join(u';' + kCrLf) + u';' + kCrLf;
        return QStringLiteral("/* create table SQL */") + kCrLf + createSql + u';' + kCrLf;
    case kNothing:
        break;
    }
    return QStringLiteral("/* the table is unchanged */") + kCrLf;
}

TableChangePlan PlanTableChange(const TableChangeInput &input)
{
    const TableDefinition definition = ParseCreateTable(input.createSql);
    if (!definition.valid)
        return PlanFromFieldList(input, definition);
    const FieldListChanges comparison = CompareFieldList(definition, input.rows);
    TableChangePlan plan;
    const RebuiltCreateTable rebuilt = RebuildCreateTable(input.createSql, comparison, input.rows);
    plan.createSql = rebuilt.createSql;
    plan.lost = rebuilt.lost;
    plan.dependents = DependingScript(KeptDependents(input.dependents, comparison, plan.lost), input.rows);
    // The kind stays kNothing here, though createSql and dependents are already filled.
    if (Unchanged(comparison) && !input.dependentsEdited)
        return plan;
    // The change is made in place only when nothing would be lost.
    if (plan.lost.isEmpty() && InPlaceCheck(input, comparison).possible()) {
        plan.kind = TableChangePlan::kInPlace;
        plan.statements = AlterStatements(input, comparison);
    } else {
        plan.kind = TableChangePlan::kRebuild;
        // RenameAfterRebuild may replace this map with one under the old names.
        plan.nameMap = NameMap(input.rows);
        RenameAfterRebuild(input, definition, comparison, plan);
    }
    return plan;
}

} // namespace tessaly::tabledef
