#pragma once
// Firebird values in the text forms the import writes, with no floating point
// on the way: scaled integers as exact decimals, dates and times as ISO 8601.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace tessaly::import {

// value * 10^scale as decimal text, e.g. (-1234, -2) -> "-12.34".
QByteArray ScaledDecimal(int64_t value, int scale);
// Days since 1858-11-17 as "YYYY-MM-DD".
QByteArray FbDateText(int32_t days);
// Ten-thousandths of a second since midnight as "HH:MM:SS", with ".ffff"
// only when the fraction is not zero.
QByteArray FbTimeText(uint32_t ticks);
// "YYYY-MM-DD HH:MM:SS[.ffff]".
QByteArray FbTimestampText(int32_t days, uint32_t ticks);

// The table name for "SELECT * FROM " in the connection's dialect: dialect 3
// delimits it (the listed name is the stored one, case and all), dialect 1
// has no delimited names and takes it as listed.
QString FbTableReference(const QString &name, int dialect);
// A string literal, inner quotes doubled.
QString FbStringLiteral(const QString &text);

} // namespace tessaly::import
