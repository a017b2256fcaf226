// Decimal digits of a finite non-zero magnitude by a log10(2) estimate of the
// decimal exponent, an 18-digit integer scaled by a table of powers of ten,
// and its leading digits rounded to sixteen (the method of `arithtest2`).
#pragma once

#include <cstdint>

#include "numfmt/decimal_digits.hpp"

namespace arith {

// round(e * log10(2)) for the binary exponent e from -1100 to 1099, which
// holds every binary exponent of a double and its subnormals: e * log10(2)
// with log10(2) in 32 fraction bits, plus one half, floored. Its error stays
// below 3 * 10^-7 over that range, and no e * log10(2) there lies nearer
// than 3.5 * 10^-5 to a half, so it rounds as the product in extended
// arithmetic by the extended value nearest 0.30102999566398119521 does (the
// tests compare every e).
constexpr std::int32_t power_table_integer_estimate(std::int32_t binary_exponent) {
    constexpr std::int64_t log10_of_2_in_32_bits = 1292913986; // round(log10(2) * 2^32)
    return static_cast<std::int32_t>(
        (binary_exponent * log10_of_2_in_32_bits + (std::int64_t{1} << 31)) >> 32);
}

// Sets count, digits and exponent (at most 16 digits, first non-zero, no
// trailing zero) from the pattern of a finite non-zero double; the sign bit is
// ignored and `out.sign` is left alone.
void power_table_digits(std::uint64_t bits, decimal_digits& out);

} // namespace arith
