// The order, the classes and the nearest integer of extended values, for
// checking results: the run-time itself never asks for them in this general
// form.
#pragma once

#include <cstdint>

#include "realops/extended.hpp"

namespace arith::test_support {

// -1, 0 or 1 for finite values (+0 equals -0). Infinities sort above every
// finite value of their sign.
int extended_compare(extended a, extended b);

// A NaN, pseudo-NaNs (integer bit clear) included: they are not numbers.
bool extended_is_nan(extended value);
bool extended_is_infinity(extended value);
// A true zero: an unnormal with a zero significand is not one.
bool extended_is_zero(extended value);

// The nearest integer, ties to even, of a finite non-negative value below
// 2^64. Outside that the result is merely sane: negative values and NaNs
// give 0, values from 2^64 up the largest integer.
std::uint64_t extended_to_u64(extended value);

} // namespace arith::test_support
