// The sum of two extended values.
#include <bit>

#include "realops/extended_internal.hpp"

namespace arith {

namespace {

using namespace ext_detail;

// A finite value re-encoded through the rounding step: exact, but it turns a
// pseudo-denormal into the normal of the same value, as the coprocessor does.
extended repack(extended value, unsigned& flags) {
    const unpacked u = unpack_finite(value);
    return round_to_extended(u.negative, u.exponent, static_cast<uint128>(u.significand) << 64,
                             flags);
}

int leading_zeros(uint128 value) {
    const auto high = static_cast<std::uint64_t>(value >> 64);
    return high != 0 ? std::countl_zero(high)
                     : 64 + std::countl_zero(static_cast<std::uint64_t>(value));
}

} // namespace

extended extended_add(extended a, extended b, unsigned& flags) {
    // Step 1: unsupported encodings and NaNs.
    extended special{};
    if (resolve_special_operands(a, b, flags, special)) {
        return special;
    }
    const operand_class class_a = classify(a);
    const operand_class class_b = classify(b);

    // Step 2: a denormal operand is used at its value and raises denormal.
    if (class_a == operand_class::denormal || class_b == operand_class::denormal) {
        flags |= ext_flag::denormal;
    }

    // Step 3: infinities; of opposite signs they are invalid.
    if (class_a == operand_class::infinity || class_b == operand_class::infinity) {
        if (class_a == operand_class::infinity && class_b == operand_class::infinity &&
            is_negative(a) != is_negative(b)) {
            flags |= ext_flag::invalid;
            return indefinite;
        }
        return class_a == operand_class::infinity ? a : b;
    }

    // Step 4: zeros. Two zeros sum to -0 only when both are -0 (round to
    // nearest); a zero leaves the other operand as it is.
    if (class_a == operand_class::zero && class_b == operand_class::zero) {
        return pack_zero(is_negative(a) && is_negative(b));
    }
    if (class_b == operand_class::zero) {
        return repack(a, flags);
    }
    if (class_a == operand_class::zero) {
        return repack(b, flags);
    }

    // Step 5: order by magnitude, then align the smaller one. The
    // significands sit with their integer bit at 126, leaving room for a carry
    // above and 63 guard bits below; the shifted-out bits stick to bit 0.
    unpacked big = unpack_finite(a);
    unpacked small = unpack_finite(b);
    if (small.exponent > big.exponent ||
        (small.exponent == big.exponent && small.significand > big.significand)) {
        const unpacked t = big;
        big = small;
        small = t;
    }
    const uint128 big_bits = static_cast<uint128>(big.significand) << 63;
    const uint128 small_bits =
        shift_right_jam(static_cast<uint128>(small.significand) << 63,
                        static_cast<std::uint32_t>(big.exponent - small.exponent));

    // Step 6: same signs add; a carry moves the leading one up to bit 127.
    if (big.negative == small.negative) {
        uint128 sum = big_bits + small_bits;
        std::int32_t exponent = big.exponent;
        if ((sum >> 127) != 0) {
            ++exponent;
        } else {
            sum <<= 1;
        }
        return round_to_extended(big.negative, exponent, sum, flags);
    }

    // Step 7: opposite signs subtract the smaller magnitude; an exact
    // cancellation is +0 (round to nearest). The result takes the sign of the
    // larger magnitude and is normalised up to bit 127.
    const uint128 difference = big_bits - small_bits;
    if (difference == 0) {
        return pack_zero(false);
    }
    const int shift = leading_zeros(difference);
    return round_to_extended(big.negative, big.exponent + 1 - shift, difference << shift, flags);
}

} // namespace arith
