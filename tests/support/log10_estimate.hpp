// The decimal exponent estimate of the power-table method worked in extended
// arithmetic, the form the method's integer estimate stands for: the tests
// hold the integer one to it over every binary exponent.
#pragma once

#include <cstdint>

#include "realops/extended.hpp"

namespace arith::test_support {

// The extended value nearest 0.30102999566398119521, the 20-place value of
// log10(2).
extended nearest_log10_of_2();

// round(e * log10(2)) in extended arithmetic, for the binary exponent e.
std::int32_t extended_exponent_estimate(std::int32_t binary_exponent);

} // namespace arith::test_support
