#pragma once

#include <QSet>
#include <QString>

namespace tessaly::tabledef {

// What the designer reads of a table's index and trigger statements.

// Of an index statement, the part after the table's name, where every name
// is one of its columns or a function; empty for any other statement.
QString IndexedPart(const QString &statement);

// The name of the index or trigger as written.
QString DependentName(const QString &statement);

// Whether a trigger certainly uses one of the columns (AsciiUpper names) of
// its table: in UPDATE OF or as NEW.column or OLD.column.
bool TriggerUsesColumns(const QString &statement, const QSet<QString> &columns);

} // namespace tessaly::tabledef
