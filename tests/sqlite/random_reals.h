#pragma once
// Reals for round-trip tests: SQLite's decimal parser misses the last bit of
// some 17-digit literals, and random bit patterns reach every exponent,
// subnormals included.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace tessaly::test {

// The extremes and a few known cases, then finite doubles from random bits.
inline std::vector<double> RandomBitReals(size_t count, uint64_t seed = 2026)
{
    std::vector<double> values{std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
                               std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(),
                               -std::numeric_limits<double>::denorm_min(), 9007199254740993.0, 0.1, -2.5e-6,
                               1.2345678901234567e-300};
    std::mt19937_64 random(seed);
    while (values.size() < count) {
        const uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value))
            values.push_back(value);
    }
    return values;
}

} // namespace tessaly::test
