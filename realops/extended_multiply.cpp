// The product of two extended values.
#include "realops/extended_internal.hpp"

namespace arith {

extended extended_multiply(extended a, extended b, unsigned& flags) {
    using namespace ext_detail;

    // Two normal operands, the common case: nothing to resolve or classify.
    const unsigned ea = a.sign_exponent & exponent_mask;
    const unsigned eb = b.sign_exponent & exponent_mask;
    if (ea - 1u < 0x7FFEu && eb - 1u < 0x7FFEu && (a.significand & integer_bit) != 0 &&
        (b.significand & integer_bit) != 0) {
        u128 product = static_cast<u128>(a.significand) * b.significand;
        std::int32_t exponent = static_cast<std::int32_t>(ea + eb) - extended_bias;
        if ((product >> 127) != 0) {
            ++exponent;
        } else {
            product <<= 1;
        }
        return round_to_extended(is_negative(a) != is_negative(b), exponent, product, flags);
    }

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
    std::int32_t exponent = ua.exponent + ub.exponent - extended_bias;
    if ((product >> 127) != 0) {
        ++exponent;
    } else {
        product <<= 1;
    }

    // Step 5: round to 64 bits.
    return round_to_extended(negative, exponent, product, flags);
}

} // namespace arith
