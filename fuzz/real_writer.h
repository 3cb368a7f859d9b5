#pragma once
// The writers of SQL text the quoting target proves against the engine: the
// real-number writer and the value writer of the INSERT exports.
#include "data/sql_literals.h"
#include "sql_real.h"

inline QString FuzzRealLiteral(double value)
{
    return QString::fromLatin1(tessaly::FloatToSQL(value));
}

inline QString FuzzValueLiteral(const tessaly::SqlValue &value)
{
    return tessaly::InsertValueText(value);
}
