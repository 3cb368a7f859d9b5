/*
 * Compares the designer's field list with the parsed table definition and records what the user
 * changed. CompareFieldList goes through the rows in list order. It matches each row that has an
 * old name to a non-generated column of the definition, and ChangeOf compares the row's current
 * cells with the cells it was read with. Matched columns are marked kept and renamed ones are
 * collected. Afterwards every unmatched non-generated column becomes dropped, and generated
 * columns always count as kept. The result also records whether a table that had no key column now
 * gets one.
 */
#include "field_list_changes.h"

#include "sql_names.h"
#include "sql_text.h"

namespace tessaly::tabledef {
namespace {

// A type compares without case, a length by its numbers: the field dialog
// gives "10,2" back for "10, 2" and "INTEGER" for "integer".
bool SameType(const QStringList &read, const FieldRow &row)
{
    if (read.value(kType).trimmed().compare(row.cell(kType).trimmed(), Qt::CaseInsensitive) != 0)
        return false;
    // ReadLengthText sets both outputs on every path, so an empty or unreadable length is 0,0 on
    // either side and compares equal.
    int readLength = 0, readDecimals = 0, length = 0, decimals = 0;
    ReadLengthText(read.value(kLength), readLength, readDecimals);
    ReadLengthText(row.cell(kLength), length, decimals);
    return readLength == length && readDecimals == decimals;
}

bool Marked(const QString &cell)
{
    return cell == QLatin1String("*");
}

RowChange ChangeOf(const FieldRow &row, int column)
{
    RowChange change;
    change.column = column;
    // A new field keeps every flag false, so rebuildOnly() is false for it.
    if (column < 0)
        return change;
    // A row with no readCells is compared with its own cells, so type, default, check and note
    // report no change.
    const QStringList &read = row.readCells.isEmpty() ? row.cells : row.readCells;
    // WrittenName keeps an untouched name exactly and trims an edited one, so typing " id " over
    // "id" is no rename.
    change.renamed = WrittenName(row) != row.oldName;
    change.retyped = !SameType(read, row);
    // Only an exact "*" counts as marked; a single space or an empty cell is unmarked.
    change.notNull = Marked(read.value(kNotNull)) != row.notNull();
    change.key = Marked(read.value(kPrimaryKey)) != row.primaryKey();
    // The default compares untrimmed, so a change of spacing alone counts. The check compares
    // trimmed, and the note compares with inner whitespace collapsed.
    change.defaulted = read.value(kDefault) != row.cell(kDefault);
    change.checked = read.value(kCheck).trimmed() != row.cell(kCheck).trimmed();
    change.noted = read.value(kNote).simplified() != row.cell(kNote).simplified();
    return change;
}

// An exact match wins over one differing only in ASCII case. Generated columns are never matched,
// so no row can take one over. The result is -1 when nothing matches.
int FindColumn(const TableDefinition &definition, const QString &name)
{
    for (int i = 0; i < definition.columns.size(); ++i) {
        if (!definition.columns[i].generated && definition.columns[i].name == name)
            return i;
    }
    const QString upper = AsciiUpper(name);
    for (int i = 0; i < definition.columns.size(); ++i) {
        if (!definition.columns[i].generated && AsciiUpper(definition.columns[i].name) == upper)
            return i;
    }
    return -1;
}

} // namespace

FieldListChanges CompareFieldList(const TableDefinition &definition, const FieldRows &rows)
{
    FieldListChanges c;
    c.definition = definition;
    c.kept = QList<bool>(definition.columns.size(), false);
    for (const FieldRow &row : rows) {
        // A row without an old name is always a new field.
        const int column = row.hasOldName ? FindColumn(definition, row.oldName) : -1;
        if (column >= 0 && c.kept[column]) {
            c.changes << ChangeOf(row, -1); // a second row of one column is a new field
            continue;
        }
        c.changes << ChangeOf(row, column);
        if (column >= 0) {
            c.kept[column] = true;
            if (c.changes.back().renamed)
                c.renamed.insert(AsciiUpper(row.oldName), QuoteIdentifier(WrittenName(row)));
        }
    }
    bool hadKey = false;
    for (int i = 0; i < definition.columns.size(); ++i) {
        const ColumnDefinition &column = definition.columns[i];
        // Any column of the original key counts, whether it is kept, dropped or generated.
        hadKey = hadKey || column.primaryKeyIndex > 0;
        // No row names a generated column, so it is marked kept here rather than dropped.
        if (column.generated) {
            c.kept[i] = true;
        } else if (!c.kept[i]) {
            c.dropped.insert(AsciiUpper(column.name));
            c.droppedColumns << i;
        }
    }
    // Example: a table with no key column whose list now marks one row gives addsKey; a table that
    // had a key never does.
    c.addsKey = !hadKey && HasPrimaryKey(rows);
    return c;
}

} // namespace tessaly::tabledef
