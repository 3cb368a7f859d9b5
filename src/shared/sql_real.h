#pragma once
// Real numbers as SQL literals for the scripts the suite writes.
#include <QByteArray>

namespace tessaly {

// x as SQL text that SQLite evaluates to exactly x, with "." as the decimal
// separator whatever the locale: the shortest digits that read back as x,
// kept a real by a point or an exponent ("1.0", "0.1", "1e+300"); where
// SQLite's own parser would miss the last bit, x's binary mantissa scaled by
// powers of two ("(8139020851410471.0/137438953472)"). NaN, which SQLite stores as
// NULL, is "NULL"; the infinities are written as SQLite's quote() writes them.
QByteArray FloatToSQL(double x);

// The shortest decimal digits that read back as x ("0.1", "1e+300"), as a
// text value keeps a real digit for digit.
QByteArray ShortestDigits(double x);

} // namespace tessaly
