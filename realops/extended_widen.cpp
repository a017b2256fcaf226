// Exact widenings into the extended format: of a Real, of a double and of
// integers. Every one of these values has an extended encoding of the same
// number, so nothing here rounds.
#include <bit>

#include "realops/extended_internal.hpp"

namespace arith {

namespace {

using ext_detail::integer_bit;
using ext_detail::quiet_bit;

// The layout of one IEEE binary format, for the shared widening below.
struct binary_format {
    int fraction_bits;
    int exponent_bits;
    int bias;
};

inline constexpr binary_format single_format{23, 8, 127};
inline constexpr binary_format double_format{52, 11, 1023};

extended widen(std::uint64_t bits, const binary_format& format, unsigned& flags) {
    const int total_bits = 1 + format.exponent_bits + format.fraction_bits;
    const bool negative = ((bits >> (total_bits - 1)) & 1u) != 0;
    const std::uint64_t exponent_all_ones = (1ull << format.exponent_bits) - 1;
    const std::uint64_t exponent = (bits >> format.fraction_bits) & exponent_all_ones;
    const std::uint64_t fraction = bits & ((1ull << format.fraction_bits) - 1);
    const std::uint16_t sign = negative ? ext_detail::sign_bit : 0u;
    // The fraction's leading bit lands on bit 62, just below the integer bit.
    const int fraction_shift = 63 - format.fraction_bits;

    // Step 1: zero and the non-numbers.
    if (exponent == 0 && fraction == 0) {
        return ext_detail::pack_zero(negative);
    }
    if (exponent == exponent_all_ones) {
        if (fraction == 0) {
            return ext_detail::pack_infinity(negative);
        }
        // A NaN keeps its payload at the top of the significand; a signaling
        // one is quieted and raises invalid.
        const std::uint64_t significand = integer_bit | (fraction << fraction_shift);
        if ((significand & quiet_bit) == 0) {
            flags |= ext_flag::invalid;
        }
        return extended{significand | quiet_bit, static_cast<std::uint16_t>(sign | 0x7FFFu)};
    }

    // Step 2: a subnormal is normalised: its leading one moves up to the
    // integer bit and the exponent goes below the format's smallest.
    std::int32_t unbiased = 0;
    std::uint64_t significand = 0;
    if (exponent == 0) {
        flags |= ext_flag::denormal;
        significand = fraction << fraction_shift;
        const int shift = std::countl_zero(significand);
        significand <<= shift;
        unbiased = 1 - format.bias - shift;
    } else {
        significand = integer_bit | (fraction << fraction_shift);
        unbiased = static_cast<std::int32_t>(exponent) - format.bias;
    }
    const auto biased = static_cast<std::uint16_t>(unbiased + extended_bias);
    return extended{significand, static_cast<std::uint16_t>(sign | biased)};
}

} // namespace

extended extended_from_real(std::uint32_t bits, unsigned& flags) {
    return widen(bits, single_format, flags);
}

extended extended_from_double(std::uint64_t bits, unsigned& flags) {
    return widen(bits, double_format, flags);
}

extended extended_from_u64(std::uint64_t value) {
    if (value == 0) {
        return ext_detail::pack_zero(false);
    }
    const int shift = std::countl_zero(value);
    return extended{value << shift, static_cast<std::uint16_t>(extended_bias + 63 - shift)};
}

extended extended_from_integer(std::int32_t value) {
    // The magnitude in unsigned arithmetic, so that the most negative value
    // needs no special case.
    const bool negative = value < 0;
    const std::uint32_t pattern = static_cast<std::uint32_t>(value);
    const std::uint64_t magnitude = negative ? 0u - pattern : pattern;
    extended result = extended_from_u64(magnitude);
    if (negative) {
        result.sign_exponent |= ext_detail::sign_bit;
    }
    return result;
}

} // namespace arith
