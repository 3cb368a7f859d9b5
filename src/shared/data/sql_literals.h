#pragma once
// Values as the INSERT exports write them into SQL text.
#include "sqlite/sqlite_value.h"

#include <QString>

namespace tessaly {

// A real as an SQL literal: the shortest text that reads back as the same
// number, kept a REAL by a point or an exponent; NaN as null.
QString RealLiteral(double value);

// A value as the INSERT forms write it, by its storage class: numbers bare,
// text quoted, BLOBs as X'..', NULL as null.
QString InsertValueText(const SqlValue &value);

} // namespace tessaly
