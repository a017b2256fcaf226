// The sixteen digits of a conversion's result written at once, with the
// count left when trailing zeros are dropped.
#pragma once

#include <bit>
#include <cstdint>

#include "numfmt/text_word.hpp"

namespace arith {

// The eight decimal digits of `value` (below 10^8) as eight byte lanes of a
// word, each 0 to 9, the first digit in the lowest byte. Each split divides
// every lane of the word at once by a multiplication: the two halves by
// 10^4, then the four pairs by 100 (t * 10486 >> 20 is t / 100 for every t
// below 10^4), then the eight digits by 10 (t * 103 >> 10 is t / 10 for
// every t below 100). No lane's product reaches the next lane.
constexpr std::uint64_t eight_digit_lanes(std::uint32_t value) {
    const std::uint64_t high = value / 10000u;
    const std::uint64_t quads = high | (value - high * 10000u) << 32;
    const std::uint64_t hundreds = ((quads * 10486u) >> 20) & 0x0000007F0000007Full;
    const std::uint64_t pairs = hundreds | (quads - hundreds * 100u) << 16;
    const std::uint64_t tens = ((pairs * 103u) >> 10) & 0x000F000F000F000Full;
    return tens | (pairs - tens * 10u) << 8;
}

// The sixteen digits split at eight: the first eight are value / 10^8.
inline constexpr std::uint64_t eight_digit_split = 100000000ull;

// Writes the sixteen digits whose first eight are `upper` and last eight
// `lower` (each below 10^8, leading zeros kept) at `out` and returns how
// many of them are left when the trailing zeros are dropped, at least 1.
// The text words put the bytes in order on a host of either byte order; in
// a word of digit lanes the last digit is the highest byte, so the trailing
// zeros are the word's leading zero bytes, counted from the lanes' values
// alike on every host.
inline int put_sixteen_digits(std::uint32_t upper, std::uint32_t lower, char* out) {
    const std::uint64_t first = eight_digit_lanes(upper);
    const std::uint64_t second = eight_digit_lanes(lower);
    store_text_word(out, first | zero_word);
    store_text_word(out + 8, second | zero_word);
    return second != 0 ? 16 - std::countl_zero(second) / 8 : 8 - std::countl_zero(first | 1u) / 8;
}

} // namespace arith
