// An F field as the plain steps make it, for tests that hold a faster path
// or a whole statement against it.
#pragma once

#include <cstdint>
#include <string>

#include "numfmt/decimal_digits.hpp"

namespace arith::test_support {

// The record rounded for an F field of width w with d digits after the point
// (the record is taken by value: the rounding changes it) and laid out, or
// w asterisks where it cannot be laid out in the width.
std::string plain_fixed_field(decimal_digits record, std::int32_t w, std::int32_t d,
                              std::int32_t capacity);

} // namespace arith::test_support
