// The bit layouts of the three floating-point formats the arithmetic works
// with: the single (a Real), the double (the conversion's input) and the
// coprocessor's 80-bit extended. Every mask, field width and bias of these
// formats is named here once; code that takes a pattern apart or puts one
// together reads it from here.
#pragma once

#include <cstdint>

namespace arith {

// An IEEE binary interchange format held in the unsigned integer `Bits`:
// the sign in the top bit, then `ExponentBits` of biased exponent, then
// `FractionBits` of fraction with the leading one of normal values implied.
template <typename Bits, int ExponentBits, int FractionBits> struct binary_layout {
    using bits_type = Bits;

    static constexpr int exponent_bits = ExponentBits;
    static constexpr int fraction_bits = FractionBits;
    static constexpr int bias = (1 << (ExponentBits - 1)) - 1;
    // The exponent field of infinities and NaNs, as a field value.
    static constexpr std::uint32_t exponent_all_ones = (1u << ExponentBits) - 1u;

    static constexpr Bits sign_bit = Bits{1} << (ExponentBits + FractionBits);
    static constexpr Bits magnitude_mask = sign_bit - 1u;
    static constexpr Bits fraction_mask = (Bits{1} << FractionBits) - 1u;
    // The exponent field in place: also the pattern of +infinity.
    static constexpr Bits exponent_mask = magnitude_mask & ~fraction_mask;
    // The fraction's top bit, set in a quiet NaN and clear in a signaling one.
    static constexpr Bits quiet_bit = Bits{1} << (FractionBits - 1);

    static constexpr bool sign(Bits bits) { return (bits & sign_bit) != 0; }
    static constexpr std::uint32_t exponent(Bits bits) {
        return static_cast<std::uint32_t>((bits >> FractionBits) & exponent_all_ones);
    }
    static constexpr Bits fraction(Bits bits) { return bits & fraction_mask; }

    // The pattern of the three fields. The exponent is a field value (at
    // most exponent_all_ones) and the fraction fits its field; with exponent
    // 0 the fraction may also be 2^FractionBits, a subnormal rounded up to
    // the smallest normal, whose pattern the result then is.
    static constexpr Bits pack(bool negative, std::uint32_t exponent, Bits fraction) {
        return (negative ? sign_bit : Bits{0}) | (static_cast<Bits>(exponent) << FractionBits) |
               fraction;
    }
};

using single_layout = binary_layout<std::uint32_t, 8, 23>;
using double_layout = binary_layout<std::uint64_t, 11, 52>;

// The 80-bit extended format: a 16-bit word with the sign in bit 15 and the
// exponent, biased, in bits 14 to 0, and a 64-bit significand that states its
// integer bit (bit 63) instead of implying it.
struct extended_layout {
    static constexpr int exponent_bits = 15;
    static constexpr int significand_bits = 64;
    static constexpr int bias = 16383;
    // The exponent field of infinities and NaNs, as a field value.
    static constexpr std::uint32_t exponent_all_ones = 0x7FFFu;

    // In the sign and exponent word.
    static constexpr std::uint16_t sign_bit = 0x8000u;
    static constexpr std::uint16_t exponent_mask = 0x7FFFu;

    // In the significand.
    static constexpr std::uint64_t integer_bit = std::uint64_t{1} << 63;
    // The bit below the integer bit, set in a quiet NaN and clear in a
    // signaling one.
    static constexpr std::uint64_t quiet_bit = std::uint64_t{1} << 62;

    static constexpr bool sign(std::uint16_t sign_exponent) {
        return (sign_exponent & sign_bit) != 0;
    }
    static constexpr std::uint32_t exponent(std::uint16_t sign_exponent) {
        return sign_exponent & exponent_mask;
    }

    // The sign and exponent word; the exponent is a field value.
    static constexpr std::uint16_t pack(bool negative, std::uint32_t exponent) {
        return static_cast<std::uint16_t>((negative ? sign_bit : 0u) | exponent);
    }
};

} // namespace arith
