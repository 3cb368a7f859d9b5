#pragma once

#include "table_definition.h"
#include "table_sql_parser.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace tessaly::tabledef {

// What the user changed of a row read from the table.
struct RowChange {
    int column = -1; // the definition's column the row was read from; -1 for a new field
    bool renamed = false;
    bool retyped = false;
    bool notNull = false;
    bool key = false;
    bool defaulted = false;
    bool checked = false;
    bool noted = false;

    bool rebuildOnly() const { return retyped || notNull || key || defaulted || checked || noted; }
};

// The field list set against the table's definition.
struct FieldListChanges {
    TableDefinition definition;
    QList<RowChange> changes;        // one per row
    QList<bool> kept;                // per column of the definition: a row still has it (generated ones: true)
    QHash<QString, QString> renamed; // AsciiUpper(old name) -> the new name as written in SQL
    QSet<QString> dropped;           // AsciiUpper(name) of each dropped column
    QList<int> droppedColumns;
    bool addsKey = false;            // a table without a key gets one
};

FieldListChanges CompareFieldList(const TableDefinition &definition, const FieldRows &rows);

} // namespace tessaly::tabledef
