// What an extended encoding holds, and the unpacked form of finite values.
#include <bit>

#include "realops/extended_internal.hpp"

namespace arith {

namespace ext_detail {

operand_class classify(extended value) {
    const std::int32_t exponent = value.sign_exponent & exponent_mask;
    const std::uint64_t significand = value.significand;
    if (exponent == 0) {
        return significand == 0 ? operand_class::zero : operand_class::denormal;
    }
    // Every other encoding states its integer bit explicitly; without it the
    // value is not one the coprocessor computes with.
    if ((significand & integer_bit) == 0) {
        return operand_class::unsupported;
    }
    if (exponent != exponent_all_ones) {
        return operand_class::normal;
    }
    if (significand == integer_bit) {
        return operand_class::infinity;
    }
    return (significand & quiet_bit) != 0 ? operand_class::quiet_nan : operand_class::signaling_nan;
}

unpacked unpack_finite(extended value) {
    const bool negative = is_negative(value);
    std::int32_t exponent = value.sign_exponent & exponent_mask;
    std::uint64_t significand = value.significand;
    if (exponent == 0) {
        // A denormal has the exponent of the smallest normal, 1, without the
        // integer bit; shifting its leading one up to bit 63 lowers that.
        const int shift = std::countl_zero(significand);
        significand <<= shift;
        exponent = 1 - shift;
    }
    return unpacked{negative, exponent, significand};
}

extended pack_zero(bool negative) {
    return extended{0, static_cast<std::uint16_t>(negative ? sign_bit : 0u)};
}

extended pack_infinity(bool negative) {
    return extended{integer_bit, static_cast<std::uint16_t>((negative ? sign_bit : 0u) |
                                                            static_cast<unsigned>(exponent_mask))};
}

} // namespace ext_detail

bool extended_is_nan(extended value) {
    // Pseudo-NaNs (integer bit clear) count as NaNs too: they are not numbers.
    return (value.sign_exponent & ext_detail::exponent_mask) == ext_detail::exponent_all_ones &&
           (value.significand & ~ext_detail::integer_bit) != 0;
}

bool extended_is_infinity(extended value) {
    return ext_detail::classify(value) == ext_detail::operand_class::infinity;
}

bool extended_is_zero(extended value) {
    return ext_detail::classify(value) == ext_detail::operand_class::zero;
}

} // namespace arith
