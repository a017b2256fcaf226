// The product of two extended values.
#include "realops/extended_internal.hpp"

namespace arith {

namespace {

using namespace ext_detail;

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
    // [2^63, 2^64), with its leading one at bit 127.
    const unpacked ua = unpack_finite(a);
    const unpacked ub = unpack_finite(b);
    const significand_product product = multiply_significands(ua.significand, ub.significand);
    const std::int32_t exponent = ua.exponent + ub.exponent - extended_layout::bias +
                                  static_cast<std::int32_t>(product.carry);

    // Step 5: round to 64 bits.
    return round_to_extended(negative, exponent,
                             (static_cast<u128>(product.high) << 64) | product.low, flags);
}

} // namespace

extended extended_multiply(extended a, extended b, unsigned& flags) {
    // Two normal operands, the common case: nothing to resolve or classify.
    const std::uint32_t ea = extended_layout::exponent(a.sign_exponent);
    const std::uint32_t eb = extended_layout::exponent(b.sign_exponent);
    constexpr std::uint32_t finite_exponents = extended_layout::exponent_all_ones - 1u;
    if (is_normal(a) && is_normal(b)) {
        const significand_product product = multiply_significands(a.significand, b.significand);
        std::int32_t exponent =
            static_cast<std::int32_t>(ea + eb + product.carry) - extended_layout::bias;
        const bool negative = is_negative(a) != is_negative(b);
        if (exponent >= 1 && exponent < static_cast<std::int32_t>(finite_exponents)) {
            // Far from both ends of the range, the rounding of
            // round_to_extended can neither make a denormal nor overflow:
            // only its rounding at bit 64 is left, done here inline. The
            // plain form took about 5.5 ns per product of random normal
            // operands instead of 2.1 ns:
            //     return round_to_extended(negative, exponent, product, flags);
            if (product.low != 0) {
                flags |= ext_flag::inexact;
            }
            const std::uint64_t kept = round_at_word(product.high, product.low, exponent);
            return extended{kept,
                            extended_layout::pack(negative, static_cast<std::uint32_t>(exponent))};
        }
        return round_to_extended(negative, exponent,
                                 (static_cast<u128>(product.high) << 64) | product.low, flags);
    }
    return multiply_any(a, b, flags);
}

} // namespace arith
