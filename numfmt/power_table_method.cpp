#include "numfmt/power_table_method.hpp"

#include <cassert>

#include "base/bit_layout.hpp"
#include "numfmt/powers_of_ten.hpp"
#include "numfmt/sixteen_digits.hpp"
#include "realops/extended.hpp"
#include "realops/nearest_even.hpp"
#include "realops/ordinary_product.hpp"

namespace arith {

namespace {

constexpr std::uint64_t lower_limit = 100000000000000000ull;  // 10^17
constexpr std::uint64_t upper_limit = 1000000000000000000ull; // 10^18

// |x| / 10^m, for the magnitudes from about 10^18 up that the conversion
// scales down. Not inlined: it is rare, and scaled_integer stays short
// enough to be inlined into both of its calls.
[[gnu::noinline]] extended scaled_down(extended magnitude, std::size_t m) {
    unsigned flags = 0; // the conversion reads no condition
    return extended_divide(magnitude, scaling_powers()[m], flags);
}

// The scaling to 18 integer digits: |x| * 10^(18 - k), or |x| / 10^(k - 18),
// rounded to the nearest integer, ties to even. Every double's scaling is
// within the built powers: m = 18 - k lies between about -292 and 341. A
// product by one of them is ordinary: |x| and the power are normal and the
// product lies far inside the extended range.
inline std::uint64_t scaled_integer(extended magnitude, std::int32_t k) {
    const std::int32_t m = 18 - k;
    assert(m > -static_cast<std::int32_t>(scaling_power_count) &&
           m < static_cast<std::int32_t>(scaling_power_count) && "power beyond the table");
    const extended scaled =
        m >= 0 ? ordinary_product(magnitude, scaling_powers()[static_cast<std::size_t>(m)])
               : scaled_down(magnitude, static_cast<std::size_t>(-m));
    assert(scaled.sign_exponent > 0 && scaled.sign_exponent < extended_layout::exponent_all_ones &&
           "not a positive normal value");
    return nearest_integer(scaled.significand,
                           static_cast<std::int32_t>(scaled.sign_exponent) - extended_layout::bias);
}

} // namespace

void power_table_digits(std::uint64_t bits, decimal_digits& out) {
    unsigned flags = 0; // the conversion reads no condition
    const extended magnitude = extended_from_double(bits & double_layout::magnitude_mask, flags);

    // Step 1: |x| = 1.f * 2^e, k = round(e * log10(2)).
    const std::int32_t e =
        static_cast<std::int32_t>(extended_layout::exponent(magnitude.sign_exponent)) -
        extended_layout::bias;
    std::int32_t k = power_table_integer_estimate(e);

    // Steps 2 and 3: scale to 18 integer digits; a result of 10^18 or more
    // means the estimate was one too low, and the scaling by one power of
    // ten less is taken instead, or 10^17 for exactly 10^18. An estimate is
    // never more than one too low (the scaled value starts below 10^18.8),
    // so that scaling lands below 10^18. Both scalings are made, and one of
    // them kept: which one follows the value.
    const std::uint64_t first = scaled_integer(magnitude, k);
    const std::uint64_t second = scaled_integer(magnitude, k + 1);
    const bool low_estimate = first >= upper_limit;
    const std::uint64_t raised = first == upper_limit ? lower_limit : second;
    std::uint64_t n = low_estimate ? raised : first;
    k += low_estimate ? 1 : 0;
    assert(n < upper_limit && "estimate more than one too low");

    // Step 4: an integer short of 18 digits is raised to 10^17.
    if (n < lower_limit) {
        n = lower_limit;
    }

    // Step 5: the 17 leading of the 18 digits, rounded to 16 (the 18th digit
    // is never looked at). This is round_digits to 16 places, carried out on
    // the integer instead of its characters: the 17th digit alone decides,
    // "5" to "9" raise the sixteen by one unit, and sixteen nines that carry
    // out become "1" one place up. The first eight and the last eight are
    // taken from n apart, the raise added to the last eight and a carry out
    // of them moved to the first; trailing zeros are dropped.
    const std::uint64_t sixteen = n / 100;
    const std::uint64_t decider = n / 10 - sixteen * 10;
    std::uint64_t upper = n / (100 * eight_digit_split);
    std::uint64_t lower = sixteen - upper * eight_digit_split + (decider >= 5 ? 1u : 0u);
    const bool carry = lower == eight_digit_split;
    upper += carry ? 1u : 0u;
    lower = carry ? 0u : lower;
    if (upper == eight_digit_split) {
        upper = eight_digit_split / 10;
        k += 1;
    }
    out.count = static_cast<std::uint8_t>(put_sixteen_digits(
        static_cast<std::uint32_t>(upper), static_cast<std::uint32_t>(lower), out.digits));
    out.exponent = static_cast<std::int16_t>(k);
}

} // namespace arith
