// The product of two ordinary extended values, inline, for the scalings of
// the decimal conversion and the powers of ten it builds at compile time.
// "Ordinary" means what the conversion always has: normal operands and a
// product far from both ends of the exponent range. The result is the one
// extended_multiply gives for such operands; no flags are kept, which the
// conversion never reads.
#pragma once

#include <cassert>
#include <cstdint>

#include "base/bit_layout.hpp"
#include "realops/extended.hpp"
#include "realops/extended_internal.hpp"

namespace arith {

// True when both values are normal and the biased exponent of their product,
// before rounding, lies from 1 to 0x7FFC: neither a denormal result nor an
// overflow is then possible, and rounding at bit 64 is all that is left of
// round_to_extended.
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
// (multiply_significands), rounded to nearest, ties to even, at bit 64.
// Every product of the conversion is one of these; extended_multiply would
// classify both operands, resolve NaNs and keep flags first.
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

} // namespace arith
