#include "numfmt/power_table_method.hpp"

#include <cassert>

#include "numfmt/digit_pairs.hpp"
#include "numfmt/powers_of_ten.hpp"
#include "realops/extended.hpp"

namespace arith {

namespace {

constexpr std::uint64_t sign_bit = 1ull << 63;
constexpr std::uint16_t sign_mask = 0x8000u;
constexpr extended one{0x8000000000000000, 0x3FFF};

constexpr std::uint64_t lower_limit = 100000000000000000ull;        // 10^17
constexpr std::uint64_t upper_limit = 1000000000000000000ull;       // 10^18
constexpr std::uint64_t sixteen_digit_limit = 10000000000000000ull; // 10^16

// An estimate is never more than one too low (the scaled value starts below
// 10^18.8), so the second scaling always lands below 10^18; the third pass
// is only a guard.
constexpr int pass_limit = 3;

// 10^m for m >= 0, as the scaling to 18 integer digits uses it: the table's
// powers, largest first, each taken once when it still fits into what is
// left of m.
extended power_of_ten_product(std::int32_t m, unsigned& flags) {
    extended product = one;
    std::int32_t rest = m;
    for (const power_of_ten& entry : greedy_power_table()) {
        if (entry.power <= rest) {
            product = extended_multiply(product, entry.value, flags);
            rest -= entry.power;
        }
    }
    assert(rest == 0 && "power beyond the table");
    return product;
}

// The greedy products, each made once when first asked for: the same
// rounded value every time, since the product depends on m alone.
constexpr std::int32_t memo_size = 400;
extended product_memo[memo_size];
bool product_known[memo_size];

extended memo_power(std::int32_t m, unsigned& flags) {
    if (m >= memo_size) {
        return power_of_ten_product(m, flags);
    }
    if (!product_known[m]) {
        product_memo[m] = power_of_ten_product(m, flags);
        product_known[m] = true;
    }
    return product_memo[m];
}

// The scaling to 18 integer digits: |x| * 10^(18 - k), or
// |x| / 10^(k - 18), rounded to an integer.
std::uint64_t scaled_integer(extended magnitude, std::int32_t k, unsigned& flags) {
    const std::int32_t m = 18 - k;
    const extended scaled = m >= 0 ? extended_multiply(magnitude, memo_power(m, flags), flags)
                                   : extended_divide(magnitude, memo_power(-m, flags), flags);
    return extended_to_u64(scaled);
}

constexpr std::int32_t lowest_e = -1100;
constexpr std::int32_t estimate_count = 2200;
std::int16_t estimate_memo[estimate_count];
bool estimate_known[estimate_count];

} // namespace

std::int32_t power_table_exponent_estimate(std::int32_t binary_exponent) {
    unsigned flags = 0;
    extended product =
        extended_multiply(extended_from_integer(binary_exponent), nearest_log10_of_2(), flags);
    // Rounding to nearest is symmetric: round the magnitude, restore the sign.
    const bool negative = (product.sign_exponent & sign_mask) != 0;
    product.sign_exponent = static_cast<std::uint16_t>(product.sign_exponent & ~sign_mask);
    const std::int32_t rounded = static_cast<std::int32_t>(extended_to_u64(product));
    return negative ? -rounded : rounded;
}

void power_table_digits(std::uint64_t bits, decimal_digits& out, power_table_trace* trace) {
    unsigned flags = 0;
    const extended magnitude = extended_from_double(bits & ~sign_bit, flags);

    // Step 1: |x| = 1.f * 2^e, k = round(e * log10(2)).
    const std::int32_t e =
        static_cast<std::int32_t>(magnitude.sign_exponent & 0x7FFFu) - extended_bias;
    std::int32_t k = 0;
    const std::int32_t slot = e - lowest_e;
    if (slot >= 0 && slot < estimate_count) {
        if (!estimate_known[slot]) {
            estimate_memo[slot] = static_cast<std::int16_t>(power_table_exponent_estimate(e));
            estimate_known[slot] = true;
        }
        k = estimate_memo[slot];
    } else {
        k = power_table_exponent_estimate(e);
    }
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

    // Step 5: the 17 leading of the 18 digits, rounded to 16 (the 18th digit
    // is never looked at). This is round_digits to 16 places, carried out on
    // the integer instead of its characters: the 17th digit alone decides,
    // "5" to "9" raise the sixteen by one unit, and sixteen nines that carry
    // out become "1" one place up. The sixteen then go out as two runs of
    // eight from their own quotients, and trailing zeros are dropped.
    // The sixteen and the deciding digit come from two quotients of n that
    // do not wait for each other.
    const std::uint64_t sixteen = n / 100;
    const std::uint64_t decider = n / 10 - sixteen * 10;
    std::uint64_t kept = sixteen + (decider >= 5 ? 1 : 0);
    if (kept == sixteen_digit_limit) {
        kept = sixteen_digit_limit / 10;
        k += 1;
    }
    put_eight_digits(static_cast<std::uint32_t>(kept / 100000000u), out.digits);
    put_eight_digits(static_cast<std::uint32_t>(kept % 100000000u), out.digits + 8);
    int count = 16;
    while (count > 1 && out.digits[count - 1] == '0') {
        --count;
    }
    out.count = static_cast<std::uint8_t>(count);
    out.exponent = static_cast<std::int16_t>(k);
    if (trace != nullptr) {
        *trace =
            power_table_trace{.estimate = estimate, .passes = passes, .raised_to_minimum = raised};
    }
}

} // namespace arith
