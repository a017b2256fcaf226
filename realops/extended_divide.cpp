// The quotient of two extended values.
#include "realops/extended_internal.hpp"

namespace arith {

extended extended_divide(extended dividend, extended divisor, unsigned& flags) {
    using namespace ext_detail;

    // Step 1: unsupported encodings and NaNs.
    extended special{};
    if (resolve_special_operands(dividend, divisor, flags, special)) {
        return special;
    }
    const operand_class class_a = classify(dividend);
    const operand_class class_b = classify(divisor);
    const bool negative = is_negative(dividend) != is_negative(divisor);

    // Step 2: a finite nonzero value over zero is a division by zero. The
    // coprocessor reports it alone: a denormal dividend raises nothing more.
    const bool finite_a = class_a == operand_class::normal || class_a == operand_class::denormal;
    if (finite_a && class_b == operand_class::zero) {
        flags |= ext_flag::zero_divide;
        return pack_infinity(negative);
    }

    // Step 3: otherwise a denormal operand is used at its value and raises
    // denormal.
    if (class_a == operand_class::denormal || class_b == operand_class::denormal) {
        flags |= ext_flag::denormal;
    }

    // Step 4: infinities and zeros. Infinity over infinity and zero over zero
    // are invalid.
    if (class_a == operand_class::infinity) {
        if (class_b == operand_class::infinity) {
            flags |= ext_flag::invalid;
            return indefinite;
        }
        return pack_infinity(negative);
    }
    if (class_b == operand_class::infinity) {
        return pack_zero(negative);
    }
    if (class_a == operand_class::zero) {
        if (class_b == operand_class::zero) {
            flags |= ext_flag::invalid;
            return indefinite;
        }
        return pack_zero(negative);
    }

    // Step 5: divide the significands. (a * 2^64) / b lies in (2^63, 2^65).
    const unpacked ua = unpack_finite(dividend);
    const unpacked ub = unpack_finite(divisor);
    const uint128 numerator = static_cast<uint128>(ua.significand) << 64;
    std::uint64_t remainder = 0;
    const uint128 quotient = divide_with_remainder(numerator, ub.significand, remainder);
    std::int32_t exponent = ua.exponent - ub.exponent + extended_layout::bias;
    uint128 significand = 0;
    if ((quotient >> 64) != 0) {
        // 65 quotient bits: enough for the 64 kept and the rounding bit; the
        // remainder says whether anything lies below.
        significand = (quotient << 63) | (remainder != 0 ? 1u : 0u);
    } else {
        // 64 quotient bits: take 64 more from the remainder (below the
        // divisor, so the shifted division fits).
        --exponent;
        const uint128 next = static_cast<uint128>(remainder) << 64;
        std::uint64_t left = 0;
        const uint128 more = divide_with_remainder(next, ub.significand, left);
        const bool lost = left != 0;
        significand = (quotient << 64) | more | (lost ? 1u : 0u);
    }

    // Step 6: round to 64 bits.
    return round_to_extended(negative, exponent, significand, flags);
}

} // namespace arith
