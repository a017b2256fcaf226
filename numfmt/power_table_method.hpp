// Decimal digits of a finite non-zero magnitude by a log10(2) estimate of the
// decimal exponent, an 18-digit integer scaled by a table of powers of ten,
// and its leading digits rounded to sixteen (the method of `arithtest2`).
#pragma once

#include <cstdint>

#include "numfmt/decimal_digits.hpp"

namespace arith {

// How the integer was reached, for checking the method's own bounds.
struct power_table_trace {
    std::int32_t estimate;  // the decimal exponent before any correction
    std::int32_t passes;    // scalings done: 1, or 2 after an estimate one too low
    bool raised_to_minimum; // the integer came out below 10^17 and was raised
};

// round(e * log10(2)) in extended arithmetic, for the binary exponent e.
std::int32_t power_table_exponent_estimate(std::int32_t binary_exponent);

// The same in integer arithmetic for e from -1100 to 1099, which holds every
// binary exponent of a normal double: e * log10(2) with log10(2) in 32
// fraction bits, plus one half, floored. Its error stays below 3 * 10^-7 over
// that range, and no e * log10(2) there lies nearer than 3.5 * 10^-5 to a
// half, so both round alike (the tests compare every e). It needs no
// product, and both the straight path and the plain steps take it over that
// range.
constexpr std::int32_t power_table_integer_estimate(std::int32_t binary_exponent) {
    constexpr std::int64_t log10_of_2_in_32_bits = 1292913986; // round(log10(2) * 2^32)
    return static_cast<std::int32_t>(
        (binary_exponent * log10_of_2_in_32_bits + (std::int64_t{1} << 31)) >> 32);
}

// Sets count, digits and exponent (at most 16 digits, first non-zero, no
// trailing zero) from the pattern of a finite non-zero double; the sign bit is
// ignored and `out.sign` is left alone. Ordinary magnitudes take a straight
// path through the steps; the result is always that of the plain steps.
void power_table_digits(std::uint64_t bits, decimal_digits& out);

// The same by the plain steps for every magnitude. The trace, when asked for,
// is filled in; it is an out parameter rather than the result so that a
// caller that never looks at it does not pay for gathering it.
void power_table_digits_plain(std::uint64_t bits, decimal_digits& out,
                              power_table_trace* trace = nullptr);

// The last of the plain steps on its own: the digits and exponent of the 18-digit integer `n`
// (10^17 to 10^18 - 1) at decimal exponent `k`, rounded to sixteen digits.
void put_rounded_sixteen(std::uint64_t n, std::int32_t k, decimal_digits& out);

// The same with the raised sixteen split into its two halves afterwards.
void put_rounded_sixteen_plain(std::uint64_t n, std::int32_t k, decimal_digits& out);

} // namespace arith
