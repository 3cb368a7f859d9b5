/*
 * Converts raw Firebird values into text and builds SQL pieces. Scaled integers become exact
 * decimal strings, day counts become dates and tick counts become times. Table names and string
 * values are quoted for SQL text.
 */
#include "fb_values.h"

#include <chrono>
#include <cstdio>

namespace tessaly::import {

QByteArray ScaledDecimal(int64_t value, int scale)
{
    // The magnitude as unsigned so that the smallest int64 has one too.
    const bool negative = value < 0;
    // Subtracting in uint64 wraps for the smallest int64 and gives 2^63 without signed overflow.
    const uint64_t magnitude = negative ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    QByteArray digits = QByteArray::number(static_cast<qulonglong>(magnitude));
    // Example: 7 with scale 2 gives "700", while 0 stays "0". 5 with scale -3 is padded to "0005"
    // and becomes "0.005". -1234 with scale -2 gives "-12.34".
    if (scale > 0) {
        if (magnitude != 0)
            digits.append(QByteArray(scale, '0'));
    } else if (scale < 0) {
        const int places = -scale;
        if (digits.size() <= places)
            digits.prepend(QByteArray(places - digits.size() + 1, '0'));
        digits.insert(digits.size() - places, '.');
    }
    if (negative)
        digits.prepend('-');
    return digits;
}

QByteArray FbDateText(int32_t days)
{
    using namespace std::chrono;
    // Day 0 gives "1858-11-17", and each day adds one to that date.
    const year_month_day date{sys_days{year{1858} / November / 17} + std::chrono::days{days}};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(date.year()), unsigned(date.month()),
                  unsigned(date.day()));
    return text;
}

QByteArray FbTimeText(uint32_t ticks)
{
    // Ticks are ten-thousandths of a second. Example: 452961234 gives "12:34:56.1234". When the
    // fraction is zero, it is left off.
    const uint32_t seconds = ticks / 10000, fraction = ticks % 10000;
    char text[32];
    if (fraction)
        std::snprintf(text, sizeof text, "%02u:%02u:%02u.%04u", seconds / 3600, seconds / 60 % 60, seconds % 60,
                      fraction);
    else
        std::snprintf(text, sizeof text, "%02u:%02u:%02u", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

QByteArray FbTimestampText(int32_t days, uint32_t ticks)
{
    return FbDateText(days) + ' ' + FbTimeText(ticks);
}

QString FbTableReference(const QString &name, int dialect)
{
    // Below dialect 3 the name goes in bare. In dialect 3 it is double-quoted with inner quotes
    // doubled, so My"T becomes "My""T".
    if (dialect < 3)
        return name;
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString FbStringLiteral(const QString &text)
{
    QString quoted = text;
    // Example: O'Neil becomes 'O''Neil'.
    quoted.replace(u'\'', QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}

} // namespace tessaly::import
