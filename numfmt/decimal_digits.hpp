// A real in decimal form: value = 0.d1d2d3... x 10^exponent.
#pragma once

#include <cstdint>

namespace arith {

struct decimal_digits {
    std::uint8_t count; // 0 to 18; 0 means the value rounded to nothing
    char digits[18];    // ASCII "0".."9"; a marker text for NaN and infinity
    std::int16_t exponent;
    char sign; // '-' or ' '
};

} // namespace arith
