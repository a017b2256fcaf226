// Widening a single-precision pattern to the double format: exact for every
// class, NaN payloads moved to the top of the wider fraction unchanged.
#pragma once

#include <cstdint>

#include "base/bit_layout.hpp"

namespace arith {

constexpr std::uint64_t double_bits_from_real(std::uint32_t bits) {
    // The single's fraction at the top of the double's.
    constexpr int fraction_shift = double_layout::fraction_bits - single_layout::fraction_bits;
    const bool negative = single_layout::sign(bits);
    const std::uint32_t exponent = single_layout::exponent(bits);
    std::uint64_t fraction = single_layout::fraction(bits);
    if (exponent == single_layout::exponent_all_ones) {
        return double_layout::pack(negative, double_layout::exponent_all_ones,
                                   fraction << fraction_shift);
    }
    if (exponent == 0) {
        if (fraction == 0) {
            return double_layout::pack(negative, 0, 0);
        }
        // A subnormal single is a normal double: shift its leading one into
        // the hidden place.
        int e = 1 - single_layout::bias;
        while ((fraction >> single_layout::fraction_bits) == 0) {
            fraction <<= 1;
            --e;
        }
        fraction &= single_layout::fraction_mask;
        return double_layout::pack(negative, static_cast<std::uint32_t>(e + double_layout::bias),
                                   fraction << fraction_shift);
    }
    return double_layout::pack(negative, exponent - single_layout::bias + double_layout::bias,
                               fraction << fraction_shift);
}

} // namespace arith
