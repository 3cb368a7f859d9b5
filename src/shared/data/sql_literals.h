#pragma once
// Values as the INSERT exports write them into SQL text.
#include "sqlite/sqlite_value.h"

#include <QString>

namespace tessaly {

// A value as the INSERT forms write it, by its storage class: numbers bare,
// text quoted, BLOBs as X'..', NULL as null.
QString InsertValueText(const SqlValue &value);

} // namespace tessaly
