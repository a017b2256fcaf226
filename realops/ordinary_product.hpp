// The widening of a normal double, the product of two ordinary extended
// values, the order of two and the nearest integer of one, inline, for the
// inner steps of the decimal conversion. "Ordinary" means what the
// conversion always has: normal operands and a product far from both ends of
// the exponent range. Each function gives the value extended_from_double,
// extended_multiply, extended_compare or extended_to_u64 gives for such
// operands; none keeps flags, which the conversion never reads.
#pragma once

#include <cassert>
#include <cstdint>

#include "base/bit_layout.hpp"
#include "realops/extended.hpp"
#include "realops/extended_internal.hpp"
#include "realops/nearest_even.hpp"

namespace arith {

// extended_from_double of the magnitude of a normal double (its sign bit is
// ignored): the fraction under the integer bit, the exponent rebiased.
constexpr extended ordinary_from_double(std::uint64_t bits) {
    assert(double_layout::exponent(bits) != 0 &&
           double_layout::exponent(bits) != double_layout::exponent_all_ones &&
           "not a normal double");
    // The fraction lands just below the integer bit. The shift drops the
    // sign and the exponent field but its lowest bit, which lands on the
    // integer bit, set anyway: no mask is needed.
    constexpr int fraction_shift =
        extended_layout::significand_bits - 1 - double_layout::fraction_bits;
    static_assert(fraction_shift == double_layout::exponent_bits);
    return extended{extended_layout::integer_bit | (bits << fraction_shift),
                    extended_layout::pack(false, double_layout::exponent(bits) -
                                                     double_layout::bias + extended_layout::bias)};
}

// True when both values are normal and the biased exponent of their product,
// before rounding, lies from 1 to 0x7FFC: neither a denormal result nor an
// overflow is then possible.
constexpr bool product_is_ordinary(extended a, extended b) {
    constexpr std::uint32_t finite_exponents = extended_layout::exponent_all_ones - 1u;
    const std::uint32_t ea = extended_layout::exponent(a.sign_exponent);
    const std::uint32_t eb = extended_layout::exponent(b.sign_exponent);
    const bool normal = ext_detail::is_normal(a) && ext_detail::is_normal(b);
    const auto exponent = static_cast<std::int32_t>(ea + eb) - extended_layout::bias;
    return normal && exponent >= 1 && exponent < static_cast<std::int32_t>(finite_exponents) - 1;
}

// extended_multiply(a, b) for operands where product_is_ordinary(a, b): the
// exact product of the significands, its leading one brought to bit 127
// (multiply_significands), rounded to nearest, ties to even, at bit 64, where
// neither a denormal nor an overflow can come out. Whether the leading one
// is at bit 127 or 126 and whether the product rounds up follow the data, so
// both are chosen without a branch. With the plain form the conversions took
// about 4 ns (octal powers, one product) and 12 ns (power table, two
// products) longer per value:
//     if ((product >> 127) != 0) ++exponent; else product <<= 1;
//     if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
constexpr extended ordinary_product(extended a, extended b) {
    assert(product_is_ordinary(a, b) && "operands outside the ordinary product");
    const std::uint32_t ea = extended_layout::exponent(a.sign_exponent);
    const std::uint32_t eb = extended_layout::exponent(b.sign_exponent);
    const ext_detail::significand_product product =
        ext_detail::multiply_significands(a.significand, b.significand);
    auto exponent = static_cast<std::uint32_t>(ea + eb - extended_layout::bias + product.carry);
    const std::uint64_t kept = ext_detail::round_at_word(product.high, product.low, exponent);
    // The sign of the product is the exclusive or of the operands' signs.
    const unsigned sign = (a.sign_exponent ^ b.sign_exponent) & extended_layout::sign_bit;
    return extended{kept, static_cast<std::uint16_t>(sign | exponent)};
}

// extended_compare(a, b) >= 0 for two positive normal values: the larger
// exponent, or with equal exponents the larger significand. Where the
// conversion asks (is its scaled value at or above the digit limit, just
// below 1?), whether the exponents are equal follows the value, and a wrong
// guess of a branch on it cost more than making both comparisons: the plain
// form took about 2 ns more per value:
//     return ea != eb ? ea > eb : a.significand >= b.significand;
constexpr bool ordinary_at_least(extended a, extended b) {
    const std::uint32_t ea = extended_layout::exponent(a.sign_exponent);
    const std::uint32_t eb = extended_layout::exponent(b.sign_exponent);
    return (static_cast<unsigned>(ea > eb) |
            (static_cast<unsigned>(ea == eb) &
             static_cast<unsigned>(a.significand >= b.significand))) != 0;
}

// extended_to_u64(value) for a positive normal value: its nearest integer,
// ties to even; from 2^64 up, the largest integer.
constexpr std::uint64_t ordinary_to_u64(extended value) {
    assert(!extended_layout::sign(value.sign_exponent) &&
           (value.significand & extended_layout::integer_bit) != 0 && value.sign_exponent != 0 &&
           "not a positive normal value");
    return nearest_integer(value.significand,
                           static_cast<std::int32_t>(value.sign_exponent) - extended_layout::bias);
}

} // namespace arith
