// Decimal digits of a finite non-zero magnitude by an integer estimate of the
// decimal exponent, powers of ten applied by octal digit, and sixteen exact
// digits of a biased fraction (the method of `arithtest`).
#pragma once

#include <cstdint>

#include "base/bit_layout.hpp"
#include "numfmt/decimal_digits.hpp"
#include "realops/extended.hpp"

namespace arith {

// 1 - 922 * 2^-64, the significand 2^64 - 922 at binary exponent -1: a
// scaled value at or above it has an estimate one too low, and is scaled by
// one tenth more.
inline constexpr extended octal_digit_limit{
    0 - 922ull, extended_layout::pack(false, extended_layout::bias - 1)};

// The decimal exponent estimate from the extended biased exponent E and the
// top eight significand bits T (128 to 255 for a normal value).
std::int32_t octal_powers_exponent_estimate(std::uint32_t biased_exponent, std::uint32_t top_bits);

// Sets count, digits and exponent (at most 16 digits, first non-zero, no
// trailing zero) from the pattern of a finite non-zero double; the sign bit is
// ignored and `out.sign` is left alone.
void octal_powers_digits(std::uint64_t bits, decimal_digits& out);

} // namespace arith
