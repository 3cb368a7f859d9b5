#pragma once

#include "sqlite/sqlite_field.h"
#include "sqlite/sqlite_value.h"

#include <QLocale>
#include <QString>

namespace tessaly {

// The value a text typed into a record dialog stands for. In a number field
// (integer, floating point, currency, boolean) a whole number that fits 64
// bits is an integer and any other number (with "." or the locale's decimal
// separator) a real, exactly as typed; everything else, in any field, is the
// text as typed, which the column's affinity then judges as it would a quoted
// literal.
SqlValue ValueFromTyped(const SqliteField &field, const QString &text, const QLocale &locale = QLocale());

// A number's text for editing: integers in full, reals in their shortest text
// that reads back as the same number.
QString EditableNumber(const SqlValue &value);

} // namespace tessaly
