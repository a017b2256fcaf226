// Rounding to nearest, ties to even: the one rule by which every result of
// the arithmetic is narrowed, whether to the 64-bit significand of the
// extended format, to the 24 bits of a Real or to an integer.
#pragma once

#include <cstdint>

namespace arith {

// One half of a unit of the kept part when the bits below it are the 64 bits
// of a whole word.
inline constexpr std::uint64_t half_of_word = std::uint64_t{1} << 63;

// True when `rest`, the bits dropped below `kept`, carries one into it:
// above one half of a unit of `kept` (`half`, at least 1), or exactly one
// half with `kept` odd. One comparison without a branch: the outcome follows
// the data, and a branch would guess it wrong about half of the time.
constexpr bool rounds_up(std::uint64_t kept, std::uint64_t rest, std::uint64_t half) {
    return rest > half - (kept & 1u);
}

// The nearest integer, ties to even, to a value whose leading bit, bit 63 of
// `significand`, has weight 2^power; from 2^64 up, the largest integer.
constexpr std::uint64_t nearest_integer(std::uint64_t significand, std::int32_t power) {
    if (power >= 64) {
        return ~0ull;
    }
    if (power == 63) {
        return significand;
    }
    if (power < -1) {
        return 0; // below one half
    }
    // The integer part and the bits below the point; no carry past 2^64 is
    // possible, as the largest such value is 2^63 - 1/2.
    const auto shift = static_cast<std::uint32_t>(63 - power); // 1 to 64
    const std::uint64_t integer = shift == 64 ? 0 : significand >> shift;
    const std::uint64_t rest = shift == 64 ? significand : significand << (64 - shift);
    return integer + (rounds_up(integer, rest, half_of_word) ? 1u : 0u);
}

} // namespace arith
