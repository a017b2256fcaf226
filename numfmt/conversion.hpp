// Decimal conversion of a double, by the method of the build.
#pragma once

#include <cstdint>

#include "base/build.hpp"
#include "numfmt/decimal_digits.hpp"

namespace arith {

// For a number, the first sixteen characters of the record's digits are all
// digits: past the count they are the trailing zeros the count leaves out.
struct conversion_result {
    decimal_digits record; // on failure: the five-character marker as its digits
    bool ok;               // false for a NaN or an infinity
};

// The method and NaN naming come from `build`.
conversion_result to_decimal_digits(double value, const build_description& build);
// The same, from the double's bit pattern.
conversion_result to_decimal_digits_bits(std::uint64_t bits, const build_description& build);

// Where the build writes no marker field, an infinity or NaN is laid out as
// if its marker text were the digits of a number. The conversion sets no
// exponent or sign for it, so the marker takes exponent 1 and the sign of the
// value: "1.#INF000" in the fixed list field, "   1.#IN" under F8.3.
decimal_digits marker_as_number(const decimal_digits& marker, bool negative);

} // namespace arith
