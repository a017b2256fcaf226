// Decimal conversion of a double, by the method of the build.
#pragma once

#include <cstdint>

#include "numfmt/decimal_digits.hpp"
#include "runtime/build.hpp"

namespace arith {

struct conversion_result {
    decimal_digits record; // on failure: the five-character marker as its digits
    bool ok;               // false for a NaN or an infinity
};

// The method and NaN naming come from `build`.
conversion_result to_decimal_digits(double value, const build_description& build);
// The same, from the double's bit pattern.
conversion_result to_decimal_digits_bits(std::uint64_t bits, const build_description& build);

} // namespace arith
