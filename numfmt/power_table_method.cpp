#include "numfmt/power_table_method.hpp"

#include <cassert>

#include "base/bit_layout.hpp"
#include "numfmt/powers_of_ten.hpp"
#include "numfmt/sixteen_digits.hpp"
#include "realops/extended.hpp"
#include "realops/ordinary_product.hpp"

namespace arith {

namespace {

constexpr std::uint64_t lower_limit = 100000000000000000ull;        // 10^17
constexpr std::uint64_t upper_limit = 1000000000000000000ull;       // 10^18
constexpr std::uint64_t sixteen_digit_limit = 10000000000000000ull; // 10^16

// An estimate is never more than one too low (the scaled value starts below
// 10^18.8), so the second scaling always lands below 10^18; the third pass
// is only a guard.
constexpr int pass_limit = 3;

// 10^m as the scaling to 18 integer digits uses it: the product of the
// table's powers, largest first, each taken once when it still fits into
// what is left of m, worked out while building. Every double's scaling is
// within the built products: m = 18 - k lies between about -292 and 341.
const extended& power_of_ten_product(std::int32_t m) {
    assert(m >= 0 && static_cast<std::size_t>(m) < scaling_power_count && "power beyond the table");
    return scaling_powers()[static_cast<std::size_t>(m)];
}

// The scaling to 18 integer digits: |x| * 10^(18 - k), or
// |x| / 10^(k - 18), rounded to an integer.
std::uint64_t scaled_integer(extended magnitude, std::int32_t k, unsigned& flags) {
    const std::int32_t m = 18 - k;
    const extended scaled = m >= 0 ? extended_multiply(magnitude, power_of_ten_product(m), flags)
                                   : extended_divide(magnitude, power_of_ten_product(-m), flags);
    return extended_to_u64(scaled);
}

} // namespace

// Step 5: the 17 leading of the 18 digits, rounded to 16 (the 18th digit
// is never looked at). This is round_digits to 16 places, carried out on
// the integer instead of its characters: the 17th digit alone decides,
// "5" to "9" raise the sixteen by one unit, and sixteen nines that carry
// out become "1" one place up. The sixteen then go out at once, and trailing
// zeros are dropped. The sixteen and the deciding digit come from two
// quotients of n that do not wait for each other; whether the digit raises
// follows the value, so it is added rather than branched on.
void put_rounded_sixteen(std::uint64_t n, std::int32_t k, decimal_digits& out) {
    const std::uint64_t sixteen = n / 100;
    const std::uint64_t decider = n / 10 - sixteen * 10;
    // The first eight of the sixteen straight from n, and the last eight
    // with the raise added: neither waits for the raise to be known in full.
    // Only last eight of 99999999 raised carry into the first eight; they
    // take the plain form below. Splitting the raised sixteen instead, as the
    // plain form does, made a conversion about 1.3 ns slower (about 18 ns
    // against 16.7):
    //     kept = sixteen + (decider >= 5);
    //     if (kept == 10^16) { kept = 10^15; k += 1; }
    //     put_sixteen_digits(kept, out.digits);
    const std::uint64_t upper = n / (100 * eight_digit_split);
    const std::uint64_t lower =
        sixteen - upper * eight_digit_split + static_cast<std::uint64_t>(decider >= 5);
    if (lower < eight_digit_split) {
        out.count = static_cast<std::uint8_t>(put_sixteen_digits_of(
            static_cast<std::uint32_t>(upper), static_cast<std::uint32_t>(lower), out.digits));
        out.exponent = static_cast<std::int16_t>(k);
        return;
    }
    put_rounded_sixteen_plain(n, k, out);
}

void put_rounded_sixteen_plain(std::uint64_t n, std::int32_t k, decimal_digits& out) {
    const std::uint64_t sixteen = n / 100;
    const std::uint64_t decider = n / 10 - sixteen * 10;
    std::uint64_t kept = sixteen + static_cast<std::uint64_t>(decider >= 5);
    if (kept == sixteen_digit_limit) {
        kept = sixteen_digit_limit / 10;
        k += 1;
    }
    out.count = static_cast<std::uint8_t>(put_sixteen_digits(kept, out.digits));
    out.exponent = static_cast<std::int16_t>(k);
}

namespace {

// Step 2's scaled integer for a normal magnitude and power whose product has
// its leading bit at 2^0 to 2^62: the nearest integer of the rounded product,
// ties to even, which is extended_to_u64 of it. False, and nothing set, for a
// product outside that range.
bool ordinary_scaled_integer(extended magnitude, extended power, std::uint64_t& n) {
    const extended scaled = ordinary_product(magnitude, power);
    const auto leading = static_cast<std::uint32_t>(scaled.sign_exponent - extended_layout::bias);
    if (leading >= 63u) {
        return false;
    }
    n = ordinary_to_u64(scaled);
    return true;
}

// Steps 1 to 5 for a normal |x| whose estimate asks for a scaling up by a
// power of the built table, 10^1 to 10^399: every normal double up to 10^17,
// and so every normal single up to 10^17, about 72 % of the single-precision
// patterns and nearly every value a program prints. The steps are the plain
// ones, in a straight line: the estimate is the integer one, the power is
// read from the built table, the extended product and its nearest integer are
// the ordinary forms, which skip the classification of their operands and the
// flags, and the second scaling, by one power of ten less, is made alongside
// the first. The plain steps make it only when the first integer reaches
// 10^18, which for random values happens in about 39 % of the cases and
// cannot be foreseen; made anyway, it waits for nothing and a wrong guess
// costs nothing. False, with nothing written, for any other magnitude or for
// an outcome the plain steps handle on their own (a second integer still too
// large); the plain steps are then taken from the start. The plain loop, with
// the plain product and integer, took about 15 ns more per value:
//     for (;;) {
//         n = scaled_integer(magnitude, k, flags);
//         if (n < 10^18) break;
//         k += 1;
//         if (n == 10^18) { n = 10^17; break; }
//     }
bool ordinary_power_table_digits(std::uint64_t bits, decimal_digits& out) {
    if (double_layout::exponent(bits) == 0) {
        return false; // a subnormal
    }
    // Step 1: |x| as an extended value.
    const std::int32_t e =
        static_cast<std::int32_t>(double_layout::exponent(bits)) - double_layout::bias;
    const extended magnitude = ordinary_from_double(bits);
    std::int32_t k = power_table_integer_estimate(e);
    // Steps 2 and 3: both scalings, then the one the plain steps keep.
    const std::int32_t m = 18 - k;
    if (m < 1 || static_cast<std::size_t>(m) >= scaling_power_count) {
        return false;
    }
    const extended* const powers = scaling_powers().data();
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    if (!ordinary_scaled_integer(magnitude, powers[m], first) ||
        !ordinary_scaled_integer(magnitude, powers[m - 1], second)) {
        return false;
    }
    // Which integer is kept follows the value; it is chosen by a mask.
    const bool low_estimate = first >= upper_limit;
    const bool exact = first == upper_limit;
    if ((static_cast<unsigned>(low_estimate) & static_cast<unsigned>(!exact) &
         static_cast<unsigned>(second >= upper_limit)) != 0) {
        return false;
    }
    const std::uint64_t raised = exact ? lower_limit : second;
    const std::uint64_t keep_raised = 0 - static_cast<std::uint64_t>(low_estimate);
    std::uint64_t n = (first & ~keep_raised) | (raised & keep_raised);
    k += static_cast<std::int32_t>(low_estimate);
    // Step 4: an integer short of 18 digits is raised to 10^17.
    if (n < lower_limit) {
        n = lower_limit;
    }
    put_rounded_sixteen(n, k, out);
    return true;
}

} // namespace

std::int32_t power_table_exponent_estimate(std::int32_t binary_exponent) {
    unsigned flags = 0;
    extended product =
        extended_multiply(extended_from_integer(binary_exponent), nearest_log10_of_2(), flags);
    // Rounding to nearest is symmetric: round the magnitude, restore the sign.
    const bool negative = extended_layout::sign(product.sign_exponent);
    product.sign_exponent =
        extended_layout::pack(false, extended_layout::exponent(product.sign_exponent));
    const std::int32_t rounded = static_cast<std::int32_t>(extended_to_u64(product));
    return negative ? -rounded : rounded;
}

void power_table_digits(std::uint64_t bits, decimal_digits& out) {
    if (!ordinary_power_table_digits(bits, out)) {
        power_table_digits_plain(bits, out, nullptr);
    }
}

void power_table_digits_plain(std::uint64_t bits, decimal_digits& out, power_table_trace* trace) {
    unsigned flags = 0;
    const extended magnitude = extended_from_double(bits & double_layout::magnitude_mask, flags);

    // Step 1: |x| = 1.f * 2^e, k = round(e * log10(2)).
    const std::int32_t e =
        static_cast<std::int32_t>(extended_layout::exponent(magnitude.sign_exponent)) -
        extended_layout::bias;
    // Every binary exponent of a double, -1074 to 1023, lies where the
    // integer estimate has the value of the extended one.
    std::int32_t k = power_table_integer_estimate(e);
    const std::int32_t estimate = k;

    // Steps 2 and 3: scale to 18 integer digits; a result of 10^18 or more
    // means the estimate was one too low.
    std::uint64_t n = 0;
    std::int32_t passes = 1;
    for (;; ++passes) {
        n = scaled_integer(magnitude, k, flags);
        if (n < upper_limit) {
            break;
        }
        k += 1;
        if (n == upper_limit) {
            n = lower_limit;
            break;
        }
        assert(passes < pass_limit && "estimate far too low");
        if (passes >= pass_limit) {
            // Not reachable for a double; keep the digits meaningful anyway:
            // this pass's n belongs to the exponent before the increment.
            n /= 10;
            while (n >= upper_limit) {
                n /= 10;
                k += 1;
            }
            break;
        }
    }

    // Step 4: an integer short of 18 digits is raised to 10^17.
    bool raised = false;
    if (n < lower_limit) {
        n = lower_limit;
        raised = true;
    }

    // Step 5: the 18-digit integer rounded to sixteen digits, with no
    // trailing zeros, and its decimal exponent.
    put_rounded_sixteen(n, k, out);
    if (trace != nullptr) {
        *trace =
            power_table_trace{.estimate = estimate, .passes = passes, .raised_to_minimum = raised};
    }
}

} // namespace arith
