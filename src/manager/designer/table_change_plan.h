#pragma once

#include "table_definition.h"

#include <QString>
#include <QStringList>

namespace tessaly::tabledef {

// The engine versions (as sqlite3_libversion_number counts) from which a
// column can be renamed or dropped in place.
constexpr int kRenameColumnVersion = 3025000;
constexpr int kDropColumnVersion = 3035000;
// From here on ADD COLUMN checks a new column's CHECK against the rows there.
constexpr int kCheckedAddColumnVersion = 3037000;

// "3.40.1" as 3040001; 0 for what is no version.
int EngineVersionNumber(const QString &version);

// What the designer knows of the table it changes.
struct TableChangeInput {
    QString table;           // the table's name
    QString createSql;       // its CREATE TABLE as loaded
    QStringList dependents;  // its index and trigger statements as captured
    FieldRows rows;          // the field list as it is now
    int engineVersion = 0;   // of the library the connection runs on
    bool dependentsEdited = false; // the index and trigger statements were edited by hand
};

// How a change of the field list is carried out. In place, the statements
// run in one transaction; should the engine refuse one, the rebuild with
// createSql takes over. A rebuild creates the table by createSql, copies the
// rows and re-creates the dependents; where the engine can, it keeps the old
// names of renamed columns and renames them in place afterwards (statements),
// so that other tables' foreign keys, views and triggers follow the rename.
struct TableChangePlan {
    enum Kind { kNothing, kInPlace, kRebuild };
    Kind kind = kNothing;
    QStringList statements;  // the ALTER TABLE statements of a change in place, or the renames after a rebuild
    QStringList nameMap;     // a rebuild's copy: "old name=name in createSql" for each column read from the table
    QString createSql;       // the new CREATE TABLE: the original with the changes made to it
    QString dependents;      // the index and trigger statements a rebuild re-creates
    QStringList lost;        // what the change removes besides the dropped columns, one line each

    // What the "Table" page shows and Execute! runs.
    QString script() const;
};

TableChangePlan PlanTableChange(const TableChangeInput &input);

} // namespace tessaly::tabledef
