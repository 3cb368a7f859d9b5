#pragma once
// What a CSV value is: a canonical 64-bit integer, a number a double holds
// exactly enough to give the same digits back, or text.
#include <QByteArrayView>
#include <cstdint>

namespace tessaly::import {

enum class CsvType { Integer, Real, Text };

// "-?(0|[1-9][0-9]*)" within 64 bits, "-0" excluded: the value reads back
// as the same text, so "007" and "+7" are not integers.
bool ParseCanonicalInteger(QByteArrayView value, int64_t *out);
// "-?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?" with at most 15 significant
// digits (every such decimal survives a round trip through a double) and a
// finite, normal value. Longer numbers would lose digits, so they are not reals.
bool ParseExactReal(QByteArrayView value, double *out);

// The type of a column from all its non-empty values, one value at a time.
class CsvTypeGuess {
public:
    void add(QByteArrayView value);
    CsvType type() const;

private:
    bool m_seen = false;
    bool m_integer = true;
    bool m_real = true;
};

} // namespace tessaly::import
