// Rounding an exact intermediate result to the 64-bit extended significand.
#include "realops/extended_internal.hpp"

namespace arith::ext_detail {

std::uint64_t shift_right_jam(std::uint64_t value, std::uint32_t count) {
    if (count == 0) {
        return value;
    }
    if (count >= 64) {
        return value != 0 ? 1u : 0u;
    }
    const bool lost = (value << (64 - count)) != 0;
    return (value >> count) | (lost ? 1u : 0u);
}

uint128 shift_right_jam(uint128 value, std::uint32_t count) {
    if (count == 0) {
        return value;
    }
    if (count >= 128) {
        return value != 0 ? 1u : 0u;
    }
    const bool lost = (value << (128 - count)) != 0;
    return (value >> count) | (lost ? 1u : 0u);
}

extended round_to_extended(bool negative, std::int32_t exponent, uint128 significand,
                           unsigned& flags) {
    // Step 1: a result below the smallest normal is shifted down to the
    // denormal position first. It is tiny unless rounding it to 64 bits with
    // an unbounded exponent would already carry it up to the smallest normal.
    bool tiny = false;
    if (exponent < 1) {
        const auto top = static_cast<std::uint64_t>(significand >> 64);
        const auto low = static_cast<std::uint64_t>(significand);
        const bool carries_to_normal =
            exponent == 0 && top == ~0ull && rounds_up(top, low, half_of_word);
        tiny = !carries_to_normal;
        // 1 - exponent is at least 1; computed unsigned since the exponent may be far below.
        significand = shift_right_jam(significand, 1u + static_cast<std::uint32_t>(-exponent));
        exponent = 0;
    }

    // Step 2: round to nearest, ties to even, at bit 64.
    const auto rest = static_cast<std::uint64_t>(significand);
    if (rest != 0) {
        flags |= ext_flag::inexact;
        if (tiny) {
            flags |= ext_flag::underflow;
        }
    }
    const std::uint64_t kept =
        round_at_word(static_cast<std::uint64_t>(significand >> 64), rest, exponent);

    // Step 3: a denormal that rounded up to the integer bit is the smallest normal.
    if (exponent == 0) {
        if ((kept & extended_layout::integer_bit) != 0) {
            exponent = 1;
        }
        return extended{kept,
                        extended_layout::pack(negative, static_cast<std::uint32_t>(exponent))};
    }

    // Step 4: beyond the largest finite value.
    if (exponent >= static_cast<std::int32_t>(extended_layout::exponent_all_ones)) {
        flags |= ext_flag::overflow | ext_flag::inexact;
        return pack_infinity(negative);
    }
    return extended{kept, extended_layout::pack(negative, static_cast<std::uint32_t>(exponent))};
}

} // namespace arith::ext_detail
