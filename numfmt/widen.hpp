// Widening a single-precision pattern to the double format: exact for every
// class, NaN payloads moved to the top of the wider fraction unchanged.
#pragma once

#include <cstdint>

namespace arith {

constexpr std::uint64_t double_bits_from_real(std::uint32_t bits) {
    const std::uint64_t sign = static_cast<std::uint64_t>(bits >> 31) << 63;
    const std::uint32_t exponent = (bits >> 23) & 0xFFu;
    std::uint64_t fraction = bits & 0x7FFFFFu;
    if (exponent == 0xFF) {
        return sign | (0x7FFull << 52) | (fraction << 29);
    }
    if (exponent == 0) {
        if (fraction == 0) {
            return sign;
        }
        // A subnormal single is a normal double: shift its leading one into
        // the hidden place.
        int e = 1 - 127;
        while ((fraction & 0x800000u) == 0) {
            fraction <<= 1;
            --e;
        }
        fraction &= 0x7FFFFFu;
        return sign | (static_cast<std::uint64_t>(e + 1023) << 52) | (fraction << 29);
    }
    return sign | (static_cast<std::uint64_t>(exponent - 127 + 1023) << 52) | (fraction << 29);
}

} // namespace arith
