// What an extended encoding holds, and the unpacked form of finite values.
#include <bit>

#include "realops/extended_internal.hpp"

namespace arith {

namespace ext_detail {

operand_class classify(extended value) {
    const std::uint32_t exponent = extended_layout::exponent(value.sign_exponent);
    const std::uint64_t significand = value.significand;
    if (exponent == 0) {
        return significand == 0 ? operand_class::zero : operand_class::denormal;
    }
    // Every other encoding states its integer bit explicitly; without it the
    // value is not one the coprocessor computes with.
    if ((significand & extended_layout::integer_bit) == 0) {
        return operand_class::unsupported;
    }
    if (exponent != extended_layout::exponent_all_ones) {
        return operand_class::normal;
    }
    if (significand == extended_layout::integer_bit) {
        return operand_class::infinity;
    }
    return (significand & extended_layout::quiet_bit) != 0 ? operand_class::quiet_nan
                                                           : operand_class::signaling_nan;
}

unpacked unpack_finite(extended value) {
    const bool negative = is_negative(value);
    auto exponent = static_cast<std::int32_t>(extended_layout::exponent(value.sign_exponent));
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
    return extended{0, extended_layout::pack(negative, 0)};
}

extended pack_infinity(bool negative) {
    return extended{extended_layout::integer_bit,
                    extended_layout::pack(negative, extended_layout::exponent_all_ones)};
}

} // namespace ext_detail

} // namespace arith
