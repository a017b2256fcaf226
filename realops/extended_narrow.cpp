// Narrowing an extended value: the store into a Real.
#include "realops/extended_internal.hpp"
#include "realops/nearest_even.hpp"

namespace arith {

namespace {

using ext_detail::operand_class;

using real = single_layout;

// The quiet NaN without payload, negative: what an invalid store gives.
constexpr std::uint32_t real_indefinite =
    real::pack(true, real::exponent_all_ones, real::quiet_bit);

// A Real keeps the top 24 of the 64 significand bits (its fraction and the
// integer bit); the other 40 decide the rounding.
constexpr int kept_bits = real::fraction_bits + 1;
constexpr int dropped_bits = extended_layout::significand_bits - kept_bits;
constexpr std::uint64_t kept_all_ones = (1ull << kept_bits) - 1;
constexpr std::uint64_t dropped_mask = (1ull << dropped_bits) - 1;
constexpr std::uint64_t dropped_half = 1ull << (dropped_bits - 1);

} // namespace

std::uint32_t extended_to_real(extended value, unsigned& flags) {
    const bool negative = ext_detail::is_negative(value);

    // Step 1: the encodings that are not finite numbers.
    switch (ext_detail::classify(value)) {
    case operand_class::unsupported:
        flags |= ext_flag::invalid;
        return real_indefinite;
    case operand_class::signaling_nan:
        flags |= ext_flag::invalid;
        [[fallthrough]];
    case operand_class::quiet_nan:
        // The top 23 bits of the payload survive; the NaN is quiet.
        return real::pack(negative, real::exponent_all_ones,
                          real::quiet_bit |
                              static_cast<std::uint32_t>((value.significand >> dropped_bits) &
                                                         real::fraction_mask));
    case operand_class::infinity:
        return real::pack(negative, real::exponent_all_ones, 0);
    case operand_class::zero:
        return real::pack(negative, 0, 0);
    case operand_class::denormal:
    case operand_class::normal:
        break;
    }

    // Step 2: the Real exponent of the value's leading bit.
    const ext_detail::unpacked u = ext_detail::unpack_finite(value);
    std::int32_t exponent = u.exponent - extended_layout::bias + real::bias;
    std::uint64_t significand = u.significand;

    // Step 3: below the smallest normal Real, shift to the subnormal
    // position. Tiny unless the 24-bit rounding with unbounded exponent
    // already reaches the smallest normal.
    bool tiny = false;
    if (exponent < 1) {
        const bool carries_to_normal =
            exponent == 0 && (significand >> dropped_bits) == kept_all_ones &&
            rounds_up(kept_all_ones, significand & dropped_mask, dropped_half);
        tiny = !carries_to_normal;
        significand =
            ext_detail::shift_right_jam(significand, 1u + static_cast<std::uint32_t>(-exponent));
        exponent = 0;
    }

    // Step 4: round to nearest, ties to even, at 24 bits.
    std::uint64_t kept = significand >> dropped_bits;
    const std::uint64_t rest = significand & dropped_mask;
    if (rest != 0) {
        flags |= ext_flag::inexact;
        if (tiny) {
            flags |= ext_flag::underflow;
        }
    }
    if (rounds_up(kept, rest, dropped_half)) {
        ++kept;
    }

    // Step 5: a subnormal is the 23 fraction bits alone; one rounded up to
    // 2^23 is, with the same bits, the smallest normal.
    if (exponent == 0) {
        return real::pack(negative, 0, static_cast<std::uint32_t>(kept));
    }
    if (kept == (1ull << kept_bits)) {
        kept >>= 1;
        ++exponent;
    }
    if (exponent >= static_cast<std::int32_t>(real::exponent_all_ones)) {
        flags |= ext_flag::overflow | ext_flag::inexact;
        return real::pack(negative, real::exponent_all_ones, 0);
    }
    return real::pack(negative, static_cast<std::uint32_t>(exponent),
                      static_cast<std::uint32_t>(kept) & real::fraction_mask);
}

} // namespace arith
