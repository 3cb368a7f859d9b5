#include "sql_real.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace tessaly {
namespace {

// 10 to the power e as SQLite's parser computes it: squaring in long double.
long double SqlitePow10(int e)
{
    long double x = 10;
    long double r = 1;
    while (true) {
        if (e & 1)
            r *= x;
        e >>= 1;
        if (e == 0)
            return r;
        x *= x;
    }
}

// What SQLite's decimal parser (3.40) makes of the significand s and decimal
// exponent e of a literal; NaN where it takes a path not followed here.
double SqliteReadsDecimal(int64_t s, int e)
{
    const bool down = e < 0;
    int steps = std::abs(e);
    if (down) {
        while (s % 10 == 0 && steps > 0)
            --steps, s /= 10;
    } else {
        while (s < std::numeric_limits<int64_t>::max() / 10 && steps > 0)
            --steps, s *= 10;
    }
    if (steps == 0)
        return double(s);
    if (steps >= 342)
        return std::nan("");
    const long double significand = static_cast<long double>(s);
    if (steps > 307) {
        // It scales by the powers of ten past 1e308 first, then by 1e308 in double.
        const long double scale = SqlitePow10(steps - 308);
        return down ? double(significand / scale) / 1e308 : double(significand * scale) * 1e308;
    }
    const long double scale = SqlitePow10(steps);
    return down ? double(significand / scale) : double(significand * scale);
}

// True when SQLite reads the literal text (at most 18 digits) back as value.
// Its parser scales in long double, as followed here, and can miss the last bit.
bool SqliteReadsExactly(std::string_view text, double value)
{
    int64_t s = 0;
    int e = 0;
    bool fraction = false;
    size_t at = text.starts_with('-') ? 1 : 0;
    for (; at < text.size() && text[at] != 'e'; ++at) {
        if (text[at] == '.') {
            fraction = true;
            continue;
        }
        s = s * 10 + (text[at] - '0');
        e -= fraction ? 1 : 0;
    }
    if (at < text.size()) {
        const size_t digits = at + 1 + (text[at + 1] == '+' ? 1 : 0);
        int exponent = 0;
        std::from_chars(text.data() + digits, text.data() + text.size(), exponent);
        e += exponent;
    }
    return SqliteReadsDecimal(s, e) == std::fabs(value);
}

template <class Number> void AppendNumber(QByteArray &out, Number value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr - buffer);
}

// The mantissa and power of two of value, which every step of SQLite's
// arithmetic keeps exact.
QByteArray PowersOfTwo(double value)
{
    int exponent = 0;
    int64_t mantissa = int64_t(std::ldexp(std::frexp(value, &exponent), 53));
    exponent -= 53;
    while (mantissa % 2 == 0) {
        mantissa /= 2;
        ++exponent;
    }
    QByteArray out("(");
    AppendNumber(out, mantissa);
    out += ".0";
    while (exponent != 0) {
        const int step = std::min(std::abs(exponent), 62);
        out += exponent > 0 ? '*' : '/';
        AppendNumber(out, int64_t(1) << step);
        exponent += exponent > 0 ? -step : step;
    }
    out += ')';
    return out;
}

} // namespace

QByteArray ShortestDigits(double x)
{
    QByteArray digits;
    AppendNumber(digits, x);
    return digits;
}

QByteArray FloatToSQL(double x)
{
    if (std::isnan(x))
        return QByteArrayLiteral("NULL");
    if (std::isinf(x))
        return x > 0 ? QByteArrayLiteral("9.0e+999") : QByteArrayLiteral("-9.0e+999");
    char buffer[64];
    char *end = std::to_chars(buffer, buffer + sizeof buffer, x).ptr;
    if (std::string_view(buffer, size_t(end - buffer)).find_first_of(".e") == std::string_view::npos) {
        // A whole number: past 17 digits the fixed form spells out the binary
        // value, the exponent form keeps to the shortest digits.
        if (end - buffer - (x < 0) > 17) {
            end = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific).ptr;
        } else {
            *end++ = '.'; // a real, not an integer
            *end++ = '0';
        }
    }
    const std::string_view text(buffer, size_t(end - buffer));
    if (SqliteReadsExactly(text, x))
        return QByteArray(text.data(), qsizetype(text.size()));
    return PowersOfTwo(x);
}

} // namespace tessaly
