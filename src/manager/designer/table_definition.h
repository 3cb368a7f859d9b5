#pragma once

#include "field_item.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tessaly {

class SqliteConnection;
class TdmCore;

// The table designer's field list without its widgets: the rows, the
// statement they make, the name map, the dependents, the definition file and
// what a rebuild would drop.
namespace tabledef {

// Positions of the sub-items after the caption (the field name).
enum Column : int {
    kName = 0,
    kNotNull = 1,
    kPrimaryKey = 2,
    kType = 3,
    kLength = 4,
    kDefault = 5,
    kCheck = 6,
    kNote = 7,
    kColumnCount = 8,
};

// One row of the field list: its texts in column order (a row read from a
// definition file may have fewer), and what a row read from a table keeps of it.
struct FieldRow {
    QStringList cells;
    QStringList readCells; // the texts as read from the table; empty for a new row
    bool hasOldName = false;
    QString oldName;      // the name at loading
    bool hasReadDefault = false;
    QString readDefault;  // the default exactly as the table declares it
    int keyOrder = 0;     // position in the table's primary key, 1-based; 0 when none or unknown

    QString cell(int column) const { return column < cells.size() ? cells.at(column) : QString(); }
    bool notNull() const { return cell(kNotNull) == QLatin1String("*"); }
    bool primaryKey() const { return cell(kPrimaryKey) == QLatin1String("*"); }
};
using FieldRows = QList<FieldRow>;

// "10,2", "8", or a single space below 1.
QString LengthText(int length, int decimals);
// Length and decimals from a length text ("10,2" or "10.2"); 0 for what is no number.
void ReadLengthText(const QString &text, int &length, int &decimals);
// The list icon's position: 12 not null and key, 10 not null, 11 key, 1 otherwise.
int RowIcon(const FieldRow &row);
bool HasPrimaryKey(const FieldRows &rows);

// The name as the statements write it: a name read from the table as it is,
// a typed one without the blanks around it.
QString WrittenName(const FieldRow &row);
// The declared type with its length ("NUMERIC(10,2)"); empty when none.
QString TypeText(const FieldRow &row);
// The default as SQL: as the table declared it when untouched, a typed text quoted.
QString DefaultText(const FieldRow &row);
// The column definition of a row, without the note.
QString ColumnText(const FieldRow &row, bool primaryKey);

// The field dialog's record for a row, and the row's texts from a record.
Tfield_item ItemFromRow(const FieldRow &row);
void ApplyItem(FieldRow &row, const Tfield_item &item);
FieldRow RowFromItem(const Tfield_item &item);

// The CREATE TABLE statement for the rows under the name given.
QString BuildCreateSQL(const FieldRows &rows, const QString &tableName);
// One "old=new" line per row read from the table.
QStringList NameMap(const FieldRows &rows);
// The captured index and trigger statements with renamed fields substituted.
QString DependingScript(const QStringList &captured, const FieldRows &rows);

// An existing table as the designer loads it.
struct LoadedTable {
    FieldRows rows;
    QStringList dependents;  // "/* indexes */" ... as captured
    bool hasDependents = false;
    QString createSql;       // the table's CREATE TABLE text
};
LoadedTable LoadTable(TdmCore &dm, SqliteConnection *conn, const QString &table);
// The table's index and trigger statements as the designer captures them; answers how many.
int CaptureDependents(TdmCore &dm, SqliteConnection *conn, const QString &table, QStringList &lines);
// Whether the table's definition, indexes or triggers differ from those loaded:
// a rebuild from the loaded field list would then drop what was added since.
bool ChangedSinceLoading(TdmCore &dm, SqliteConnection *conn, const QString &table, const QString &createSql,
                         const QStringList &dependents);

// Table-definition files: line 1 the table name, then eight lines per field.
QByteArray DefinitionFileBytes(const QString &tableName, const FieldRows &rows);
struct DefinitionFile {
    bool ok = false;
    QString error;  // why nothing was loaded
    QString tableName;
    FieldRows rows;
};
// Larger files are refused rather than read.
constexpr qint64 kMaxDefinitionFileBytes = 4 * 1024 * 1024;
DefinitionFile ReadDefinitionFile(const QString &path);
DefinitionFile ParseDefinitionFile(const QByteArray &bytes);

} // namespace tabledef
} // namespace tessaly
