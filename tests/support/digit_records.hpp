// Building and reading decimal_digits records in tests.
#pragma once

#include <cstring>
#include <string>

#include "numfmt/decimal_digits.hpp"

namespace arith::test_support {

// A record holding `digits` (at most 18 characters) with the given exponent
// and sign. The unused part of the digit area is filled with `filler`, so a
// routine that reads past the count is caught.
inline arith::decimal_digits make_record(const std::string& digits, int exponent, char sign = ' ',
                                         char filler = '7') {
    arith::decimal_digits record{};
    std::memset(record.digits, filler, sizeof record.digits);
    std::memcpy(record.digits, digits.data(), digits.size());
    record.count = static_cast<std::uint8_t>(digits.size());
    record.exponent = static_cast<std::int16_t>(exponent);
    record.sign = sign;
    return record;
}

inline std::string digit_text(const arith::decimal_digits& record) {
    return std::string(record.digits, record.count);
}

} // namespace arith::test_support
