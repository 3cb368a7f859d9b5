#pragma once

#include <QString>
#include <QStringList>

namespace tessaly {

// The statements the index and rename dialogs build; every name goes
// through QuoteIdentifier.
//
// CREATE [UNIQUE] INDEX name ON table (a,b); with the fields in list order.
// With no field the text reads "... ON table );", which the engine refuses
// when it is run.
QString IndexStatement(const QString &index, const QString &table, const QStringList &fields, bool unique);
// ALTER TABLE table RENAME TO name;
QString RenameStatement(const QString &table, const QString &newName);

} // namespace tessaly
