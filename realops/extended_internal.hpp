// Shared pieces of the software extended arithmetic: the classes of an
// encoding, the unpacked form of a finite value, rounding to a 64-bit
// significand, and the coprocessor's rules for NaN and unsupported operands.
#pragma once

#include <cstdint>

#include "base/bit_layout.hpp"
#include "realops/extended.hpp"
#include "realops/nearest_even.hpp"
#include "realops/uint128.hpp"

namespace arith::ext_detail {

// The result of an invalid operation: negative, quiet, significand 1.1000...
inline constexpr extended indefinite{
    extended_layout::integer_bit | extended_layout::quiet_bit,
    extended_layout::pack(true, extended_layout::exponent_all_ones)};

enum class operand_class : std::uint8_t {
    zero,
    denormal, // exponent field 0 with a nonzero significand (pseudo-denormals included)
    normal,
    infinity,
    quiet_nan,
    signaling_nan,
    // Encodings the coprocessor refuses as operands: unnormals (integer bit
    // clear with a nonzero exponent), pseudo-infinities and pseudo-NaNs.
    unsupported,
};

operand_class classify(extended value);

constexpr bool is_negative(extended value) {
    return extended_layout::sign(value.sign_exponent);
}
// A normal value: an exponent neither zero nor all ones, and the integer
// bit set. The test classify makes for its normal class, without the rest.
constexpr bool is_normal(extended value) {
    constexpr std::uint32_t finite_exponents = extended_layout::exponent_all_ones - 1u;
    return extended_layout::exponent(value.sign_exponent) - 1u < finite_exponents &&
           (value.significand & extended_layout::integer_bit) != 0;
}
constexpr bool is_nan_class(operand_class c) {
    return c == operand_class::quiet_nan || c == operand_class::signaling_nan;
}

// A finite nonzero value as significand * 2^(exponent - bias - 63), with bit
// 63 of the significand set. The exponent of a normalised denormal is below 1.
struct unpacked {
    bool negative;
    std::int32_t exponent;
    std::uint64_t significand;
};

// Precondition: classify(value) is normal or denormal.
unpacked unpack_finite(extended value);

extended pack_zero(bool negative);
extended pack_infinity(bool negative);

// Right shifts that fold every bit shifted out into bit 0 ("sticky"), so
// that rounding still sees an inexact value as inexact.
std::uint64_t shift_right_jam(std::uint64_t value, std::uint32_t count);
uint128 shift_right_jam(uint128 value, std::uint32_t count);

// The exact product of two significands with bit 63 set, which lies in
// [2^126, 2^128), with its leading one brought to bit 127: `high` and `low`
// are its halves, and `carry` is 1 when the leading one was at bit 127
// already (the product's exponent is then one above the sum of the
// operands'), 0 when it was shifted up from bit 126. Which it is follows the
// data (for random significands the leading one is at bit 127 in about 39 %
// of the products), so the shift is chosen without a branch.
struct significand_product {
    std::uint64_t high;
    std::uint64_t low;
    std::uint32_t carry;
};

constexpr significand_product multiply_significands(std::uint64_t a, std::uint64_t b) {
    const uint128 product = static_cast<uint128>(a) * b;
    const auto high = static_cast<std::uint64_t>(product >> 64);
    const auto low = static_cast<std::uint64_t>(product);
    const auto carry = static_cast<std::uint32_t>(high >> 63);
    const std::uint32_t shift = 1u - carry;
    return significand_product{(high << shift) | ((low >> 63) & shift), low << shift, carry};
}

// The 64 kept bits of a significand rounded by the 64 bits below them, to
// nearest, ties to even. A carry out of the kept bits (1.111...1 rounded up
// to 10.000...0) leaves the integer bit alone and one more in `exponent`.
template <typename Exponent>
constexpr std::uint64_t round_at_word(std::uint64_t kept, std::uint64_t rest, Exponent& exponent) {
    const bool up = rounds_up(kept, rest, half_of_word);
    kept += up ? 1u : 0u;
    if (up && kept == 0) {
        kept = extended_layout::integer_bit;
        ++exponent;
    }
    return kept;
}

// Rounds significand * 2^(exponent - bias - 127), bit 127 of the significand
// set, to the extended format: 64 bits, to nearest, ties to even. Tiny
// results become denormals (underflow when tiny and inexact, tininess judged
// after rounding), results beyond the largest finite value become infinity
// with overflow.
extended round_to_extended(bool negative, std::int32_t exponent, uint128 significand,
                           unsigned& flags);

// The first check of every binary operation. An unsupported encoding on either side
// gives the indefinite with invalid; otherwise a NaN on either side gives the
// propagated NaN (invalid when one is signaling). Returns true when `result`
// holds the outcome, false when both operands are numbers.
bool resolve_special_operands(extended a, extended b, unsigned& flags, extended& result);

} // namespace arith::ext_detail
