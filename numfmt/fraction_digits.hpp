// The sixteen decimal digits of a fixed-point fraction below 1 with its
// point above bit 124: what repeated multiplication by ten would give,
// worked out by whole products.
#pragma once

#include <cstdint>

#include "realops/uint128.hpp"

namespace arith {

// The binary point of a digit fraction: the value is fraction / 2^124.
// A value below 1 times ten stays below 2^128.
constexpr int digit_fraction_point = 124;

namespace fraction_detail {

// floor(fraction * scale / 2^124) for a fraction below 2^124 and a scale of
// at most 10^16, from the two 64-bit halves of the fraction: neither partial
// product nor their sum reaches 2^128.
constexpr std::uint64_t scaled_floor(uint128 fraction, std::uint64_t scale) {
    const std::uint64_t hi = static_cast<std::uint64_t>(fraction >> 64);
    const std::uint64_t lo = static_cast<std::uint64_t>(fraction);
    const uint128 low_product = static_cast<uint128>(lo) * scale;
    const uint128 upper = static_cast<uint128>(hi) * scale + (low_product >> 64);
    return static_cast<std::uint64_t>(upper >> (digit_fraction_point - 64));
}

} // namespace fraction_detail

// The sixteen digits as their first eight and last eight, each below 10^8.
struct sixteen_digit_halves {
    std::uint32_t first;
    std::uint32_t last;
};

// The sixteen digits of repeated multiplication by ten, from two products
// that do not wait for each other: the first eight are
// floor(fraction * 10^8 / 2^124), all sixteen floor(fraction * 10^16 /
// 2^124), below 10^16 for a fraction below 2^124, and the last eight what
// the sixteen hold beyond the first eight (a floor of a floor divided by
// 10^8 is the floor of the whole divided by it).
constexpr sixteen_digit_halves sixteen_digits_of_fraction(uint128 fraction) {
    const std::uint64_t all = fraction_detail::scaled_floor(fraction, 10000000000000000ull);
    const std::uint64_t first = fraction_detail::scaled_floor(fraction, 100000000ull);
    return {static_cast<std::uint32_t>(first),
            static_cast<std::uint32_t>(all - first * 100000000ull)};
}

} // namespace arith
