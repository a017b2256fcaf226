// The product of two extended values.
#include "realops/extended_internal.hpp"

namespace arith {

namespace {

using namespace ext_detail;

constexpr std::uint64_t half_unit = 1ull << 63; // the low 64 bits worth half a unit

// The whole product, for any two operands: special operands, denormals,
// infinities and zeros, then the exact product and its rounding (steps 1 to
// 5 below). Kept apart from the common case below so that the common case
// stays a short call (not inlined: its registers would be saved on every
// call).
[[gnu::noinline]] extended multiply_any(extended a, extended b, unsigned& flags) {
    // Step 1: unsupported encodings and NaNs.
    extended special{};
    if (resolve_special_operands(a, b, flags, special)) {
        return special;
    }
    const operand_class class_a = classify(a);
    const operand_class class_b = classify(b);
    const bool negative = is_negative(a) != is_negative(b);

    // Step 2: a denormal operand is used at its value and raises denormal.
    if (class_a == operand_class::denormal || class_b == operand_class::denormal) {
        flags |= ext_flag::denormal;
    }

    // Step 3: infinities and zeros; zero times infinity is invalid.
    const bool zero = class_a == operand_class::zero || class_b == operand_class::zero;
    if (class_a == operand_class::infinity || class_b == operand_class::infinity) {
        if (zero) {
            flags |= ext_flag::invalid;
            return indefinite;
        }
        return pack_infinity(negative);
    }
    if (zero) {
        return pack_zero(negative);
    }

    // Step 4: the exact 128-bit product of the two significands, each in
    // [2^63, 2^64), lies in [2^126, 2^128); bring its leading one to bit 127.
    const unpacked ua = unpack_finite(a);
    const unpacked ub = unpack_finite(b);
    u128 product = static_cast<u128>(ua.significand) * ub.significand;
    std::int32_t exponent = ua.exponent + ub.exponent - extended_layout::bias;
    if ((product >> 127) != 0) {
        ++exponent;
    } else {
        product <<= 1;
    }

    // Step 5: round to 64 bits.
    return round_to_extended(negative, exponent, product, flags);
}

} // namespace

extended extended_multiply(extended a, extended b, unsigned& flags) {
    // Two normal operands, the common case: nothing to resolve or classify.
    const std::uint32_t ea = extended_layout::exponent(a.sign_exponent);
    const std::uint32_t eb = extended_layout::exponent(b.sign_exponent);
    constexpr std::uint32_t finite_exponents = extended_layout::exponent_all_ones - 1u;
    constexpr std::uint64_t integer_bit = extended_layout::integer_bit;
    if (ea - 1u < finite_exponents && eb - 1u < finite_exponents &&
        (a.significand & integer_bit) != 0 && (b.significand & integer_bit) != 0) {
        u128 product = static_cast<u128>(a.significand) * b.significand;
        std::int32_t exponent = static_cast<std::int32_t>(ea + eb) - extended_layout::bias;
        if ((product >> 127) != 0) {
            ++exponent;
        } else {
            product <<= 1;
        }
        const bool negative = is_negative(a) != is_negative(b);
        if (exponent >= 1 && exponent < static_cast<std::int32_t>(finite_exponents)) {
            // Far from both ends of the range, the rounding of
            // round_to_extended (to nearest, ties to even, at bit 64) can
            // neither make a denormal nor overflow. It is done here as one
            // addition: below half a unit carries nothing into the kept bits,
            // above half carries one, and exactly half carries only into odd
            // kept bits. No branch guesses at the outcome, which follows the
            // data.
            const auto top = static_cast<std::uint64_t>(product >> 64);
            if (static_cast<std::uint64_t>(product) != 0) {
                flags |= ext_flag::inexact;
            }
            const u128 rounded = product + (half_unit - 1 + (top & 1u));
            std::uint64_t kept = static_cast<std::uint64_t>(rounded >> 64);
            if (kept == 0) {
                // 1.111...1 rounded up to 10.000...0 (bit 127 was set, so
                // only a carry out of the top leaves the kept bits 0).
                kept = integer_bit;
                ++exponent;
            }
            return extended{kept,
                            extended_layout::pack(negative, static_cast<std::uint32_t>(exponent))};
        }
        return round_to_extended(negative, exponent, product, flags);
    }
    return multiply_any(a, b, flags);
}

} // namespace arith
