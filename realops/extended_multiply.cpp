// The product of two extended values.
#include "realops/extended_internal.hpp"

namespace arith {

using namespace ext_detail;

extended extended_multiply(extended a, extended b, unsigned& flags) {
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
                             (static_cast<uint128>(product.high) << 64) | product.low, flags);
}

} // namespace arith
