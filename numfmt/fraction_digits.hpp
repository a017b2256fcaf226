// The sixteen decimal digits of a fixed-point fraction below 1 with its
// point above bit 124: what repeated multiplication by ten would give,
// worked out by whole products.
#pragma once

#include <cstdint>

#include "numfmt/sixteen_digits.hpp"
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

// floor(fraction * 10^16 / 2^124), below 10^16 for a fraction below 2^124:
// the sixteen digits of repeated multiplication by ten, in one product.
constexpr std::uint64_t sixteen_digits_of_fraction(uint128 fraction) {
    return fraction_detail::scaled_floor(fraction, 10000000000000000ull);
}

// The sixteen digits as their first eight and last eight, each below 10^8.
struct eight_digit_halves {
    std::uint32_t first;
    std::uint32_t last;
};

// The same sixteen digits split in two. The first eight are
// floor(fraction * 10^8 / 2^124), by a product of their own made alongside
// that of the sixteen (a floor of a floor divided by 10^8 is the floor of the
// whole divided by it), so that neither half waits for a division of the
// sixteen. The plain split divides:
//     first = sixteen_digits_of_fraction(fraction) / 10^8
//     last = sixteen_digits_of_fraction(fraction) % 10^8
constexpr eight_digit_halves split_sixteen_digits_of_fraction(uint128 fraction) {
    const std::uint64_t all = sixteen_digits_of_fraction(fraction);
    const std::uint64_t first = fraction_detail::scaled_floor(fraction, eight_digit_split);
    return {static_cast<std::uint32_t>(first),
            static_cast<std::uint32_t>(all - first * eight_digit_split)};
}

} // namespace arith
