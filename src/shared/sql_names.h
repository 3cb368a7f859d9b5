#pragma once

#include <QString>

namespace tessaly {

// True for a name SQL can take as written: an ASCII letter or "_", then
// letters, digits or "_", and not a keyword of SQLite.
bool IsPlainIdentifier(const QString &name);

// The one place names enter generated SQL: plain names stay as written, any
// other name is double-quoted with inner double quotes doubled.
QString QuoteIdentifier(const QString &name);

// Why SQLite would not take name for a table; empty when it would. Any
// character may begin a name, since it is quoted; blank names are refused,
// and those beginning with "sqlite_", which the engine keeps for itself.
QString TableNameProblem(const QString &name);

// A text value as an SQL literal: single quotes, inner single quotes doubled.
QString QuoteString(const QString &value);

} // namespace tessaly
