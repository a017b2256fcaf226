// Exact widenings into the extended format: of a Real, of a double and of
// integers. Every one of these values has an extended encoding of the same
// number, so nothing here rounds.
#include <bit>

#include "realops/extended_internal.hpp"

namespace arith {

namespace {

constexpr std::uint64_t integer_bit = extended_layout::integer_bit;
constexpr std::uint64_t quiet_bit = extended_layout::quiet_bit;

// The widening of a pattern of one IEEE binary format (single_layout or
// double_layout).
template <typename Layout> extended widen(typename Layout::bits_type bits, unsigned& flags) {
    const bool negative = Layout::sign(bits);
    const std::uint32_t exponent = Layout::exponent(bits);
    const std::uint64_t fraction = Layout::fraction(bits);
    // The fraction's leading bit lands on bit 62, just below the integer bit.
    constexpr int fraction_shift = 63 - Layout::fraction_bits;

    // Step 1: zero and the non-numbers.
    if (exponent == 0 && fraction == 0) [[unlikely]] {
        return ext_detail::pack_zero(negative);
    }
    if (exponent == Layout::exponent_all_ones) [[unlikely]] {
        if (fraction == 0) {
            return ext_detail::pack_infinity(negative);
        }
        // A NaN keeps its payload at the top of the significand; a signaling
        // one is quieted and raises invalid.
        const std::uint64_t significand = integer_bit | (fraction << fraction_shift);
        if ((significand & quiet_bit) == 0) {
            flags |= ext_flag::invalid;
        }
        return extended{significand | quiet_bit,
                        extended_layout::pack(negative, extended_layout::exponent_all_ones)};
    }

    // Step 2: a subnormal is normalised: its leading one moves up to the
    // integer bit and the exponent goes below the format's smallest.
    std::int32_t unbiased = 0;
    std::uint64_t significand = 0;
    if (exponent == 0) [[unlikely]] {
        flags |= ext_flag::denormal;
        significand = fraction << fraction_shift;
        const int shift = std::countl_zero(significand);
        significand <<= shift;
        unbiased = 1 - Layout::bias - shift;
    } else {
        significand = integer_bit | (fraction << fraction_shift);
        unbiased = static_cast<std::int32_t>(exponent) - Layout::bias;
    }
    const auto biased = static_cast<std::uint32_t>(unbiased + extended_layout::bias);
    return extended{significand, extended_layout::pack(negative, biased)};
}

} // namespace

extended extended_from_real(std::uint32_t bits, unsigned& flags) {
    return widen<single_layout>(bits, flags);
}

extended extended_from_double(std::uint64_t bits, unsigned& flags) {
    return widen<double_layout>(bits, flags);
}

extended extended_from_u64(std::uint64_t value) {
    if (value == 0) {
        return ext_detail::pack_zero(false);
    }
    const int shift = std::countl_zero(value);
    return extended{value << shift,
                    extended_layout::pack(
                        false, static_cast<std::uint32_t>(extended_layout::bias + 63 - shift))};
}

extended extended_from_integer(std::int32_t value) {
    // The magnitude in unsigned arithmetic, so that the most negative value
    // needs no special case.
    const bool negative = value < 0;
    const std::uint32_t pattern = static_cast<std::uint32_t>(value);
    const std::uint64_t magnitude = negative ? 0u - pattern : pattern;
    extended result = extended_from_u64(magnitude);
    if (negative) {
        result.sign_exponent |= extended_layout::sign_bit;
    }
    return result;
}

} // namespace arith
