// Classifying CSV values by the text they read back as.
#include "csv_values.h"

#include <cfloat>
#include <charconv>
#include <cmath>

namespace tessaly::import {

namespace {

constexpr int kExactDigits = DBL_DIG; // 15

// Compares against ASCII digits only, so the current locale plays no part.
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

// The first check allows a leading '0' only as the whole unsigned text. "0" passes; "-0" and "007"
// fail because a zero is followed by more text or comes after the sign. from_chars then refuses
// values outside 64 bits, such as "9223372036854775808", with an error.
bool ParseCanonicalInteger(QByteArrayView value, int64_t *out)
{
    const char *begin = value.data();
    const char *end = begin + value.size();
    const char *p = begin;
    if (p < end && *p == '-')
        ++p;
    if (p == end || (*p == '0' && (end - p > 1 || p != begin)))
        return false;
    for (const char *q = p; q < end; ++q) {
        if (!IsDigit(*q))
            return false;
    }
    int64_t parsed = 0;
    const auto [ptr, error] = std::from_chars(begin, end, parsed);
    if (error != std::errc() || ptr != end)
        return false;
    *out = parsed;
    return true;
}

// Checks the text's shape by hand, counting significant digits (leading zeros skipped, trailing
// zeros counted), and only then converts it. For example, "0.00123" has 3 significant digits and
// "1.000" has 4.
bool ParseExactReal(QByteArrayView value, double *out)
{
    const char *begin = value.data();
    const char *end = begin + value.size();
    const char *p = begin;
    if (p < end && *p == '-')
        ++p;
    // A zero may only lead the integer part when a point, an exponent or the end follows it: "0.5"
    // and "0e3" pass, "01" fails.
    if (p == end || !IsDigit(*p) || (*p == '0' && p + 1 < end && IsDigit(p[1])))
        return false;
    int significant = 0;
    bool leading = true;
    auto countDigit = [&](char c) {
        if (leading && c == '0')
            return;
        leading = false;
        ++significant;
    };
    while (p < end && IsDigit(*p))
        countDigit(*p++);
    // A point must be followed by at least one digit, so "1." and "1.e5" are refused.
    if (p < end && *p == '.') {
        ++p;
        if (p == end || !IsDigit(*p))
            return false;
        while (p < end && IsDigit(*p))
            countDigit(*p++);
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < end && (*p == '+' || *p == '-'))
            ++p;
        // The exponent takes 1 to 4 digits after its optional sign, so "1e" and "1e12345" fail.
        if (p == end || end - p > 4)
            return false;
        for (const char *q = p; q < end; ++q) {
            if (!IsDigit(*q))
                return false;
        }
        p = end;
    }
    // Any text left over (for example "1x") fails. So does a 16-digit number such as
    // "1234567890123456".
    if (p != end || significant > kExactDigits)
        return false;
    double parsed = 0;
    const auto [ptr, error] = std::from_chars(begin, end, parsed);
    if (error != std::errc() || ptr != end || !std::isfinite(parsed))
        return false;
    if (parsed != 0 && std::fabs(parsed) < DBL_MIN)
        return false; // subnormal: fewer digits than the text holds
    if (parsed == 0 && significant > 0)
        return false; // underflowed
    *out = parsed;
    return true;
}

// Empty values leave the guess unchanged. Each flag can only turn false, so one value that fails a
// parse settles that type for the whole column: "7" keeps both flags, "7.5" clears the integer
// flag.
void CsvTypeGuess::add(QByteArrayView value)
{
    if (value.isEmpty())
        return;
    m_seen = true;
    int64_t integer = 0;
    double real = 0;
    if (m_integer && !ParseCanonicalInteger(value, &integer))
        m_integer = false;
    if (m_real && !ParseExactReal(value, &real))
        m_real = false;
}

// Integer is chosen before Real. A column with no non-empty values is Text.
CsvType CsvTypeGuess::type() const
{
    if (m_seen && m_integer)
        return CsvType::Integer;
    if (m_seen && m_real)
        return CsvType::Real;
    return CsvType::Text;
}

} // namespace tessaly::import
