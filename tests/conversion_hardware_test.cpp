// The two decimal conversion methods carried out a second time on the host's
// floating-point unit, where long double is the coprocessor's 80-bit extended
// format, and compared with the software conversion on a million seeded
// doubles of every class and magnitude per build: the same success flag,
// digit count, digits, exponent and sign.
//
// The hardware versions below share nothing with the library but its
// constant tables, whose bytes are loaded into long doubles unchanged. Every
// intermediate is a volatile long double, so each product is rounded to 64
// bits by the unit and kept in memory, in the order the method takes.
//
// ARITH_LONG_RUN=1 runs ten times as many patterns.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "base/build.hpp"
#include "numfmt/conversion.hpp"
#include "numfmt/octal_powers_method.hpp"
#include "numfmt/power_table_method.hpp"
#include "numfmt/powers_of_ten.hpp"
#include "realops/extended.hpp"
#include "support/exact_decimal.hpp"
#include "support/log10_estimate.hpp"
#include "support/long_run.hpp"
#include "support/x87.hpp"

namespace {

#if ARITH_TEST_X87

constexpr std::uint64_t sign_bit = 1ull << 63;
constexpr std::uint64_t fraction_mask = (1ull << 52) - 1;
constexpr std::uint64_t base_count = 1000000;
constexpr int max_reported = 10;

std::uint64_t case_count() {
    return arith::test_support::long_run() ? 10 * base_count : base_count;
}

using arith::test_support::big_unsigned;
using arith::test_support::to_long_double;
using arith::test_support::x87_session;

struct long_double_bits {
    std::uint64_t significand;
    std::uint32_t biased_exponent; // without the sign
};

long_double_bits bits_of(long double value) {
    const arith::extended bits = arith::test_support::from_long_double(value);
    return {bits.significand, bits.sign_exponent & 0x7FFFu};
}

// The constant for 10^power from one of the library's tables, found by its
// power (not by its position), as a long double.
bool table_constant(std::span<const arith::power_of_ten> table, int power, long double& out) {
    for (const arith::power_of_ten& entry : table) {
        if (entry.power == power) {
            out = to_long_double(entry.value);
            return true;
        }
    }
    return false;
}

// The largest number of decimal places the exact digits are written with.
constexpr int max_decimal_places = 300;

// 5^s for s = 0 .. max_decimal_places.
const std::vector<big_unsigned>& powers_of_five() {
    static const std::vector<big_unsigned> table = [] {
        std::vector<big_unsigned> powers;
        big_unsigned power(1);
        for (int s = 0; s <= max_decimal_places; ++s) {
            powers.push_back(power);
            power.multiply_small(5);
        }
        return powers;
    }();
    return table;
}

// ---------------------------------------------------------------------------
// Results of the hardware versions.

struct reference_result {
    bool ok = true;     // false when the reference itself could not proceed
    std::string digits; // or the marker text
    int exponent = 0;
    char sign = ' ';
    bool number = true; // false for a NaN or an infinity
    // Trace, for reporting which step a mismatch comes from.
    int estimate = 0;
    bool corrected = false; // arithtest: y times 0.1; arithtest2: a second pass
    long double scaled = 0.0L;
    const char* failure = nullptr;
};

// Zero and the markers, shared by both builds.
bool special_value(std::uint64_t bits, const arith::build_description& build,
                   reference_result& out) {
    if ((bits & ~sign_bit) == 0) {
        out.digits = "0";
        return true;
    }
    if (((bits >> 52) & 0x7FF) != 0x7FF) {
        return false;
    }
    out.number = false;
    const std::uint64_t fraction = bits & fraction_mask;
    const unsigned top = static_cast<unsigned>(fraction >> 48);
    const bool negative = (bits & sign_bit) != 0;
    if ((fraction & ((1ull << 48) - 1)) != 0) {
        out.digits = "1#NAN";
    } else if (top == 0) {
        out.digits = "1#INF";
    } else if (top == 8 && (build.method == arith::conversion_method::power_table || negative)) {
        out.digits = "1#IND";
    } else {
        out.digits = "1#NAN";
    }
    return true;
}

void drop_trailing_zeros(std::string& digits) {
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
}

// The exponent estimate of the octal method, from E and T, in wide integer
// arithmetic with the quotient floored.
int octal_estimate(std::uint32_t biased_exponent, std::uint32_t top_bits) {
    const std::int64_t e = biased_exponent;
    const std::int64_t sum =
        e * 0x4D10 + 0x4D * (e / 256) + 0x9A * std::int64_t{top_bits} - 0x134312F4;
    const std::int64_t quotient = sum / 65536;
    return static_cast<int>(quotient * 65536 > sum ? quotient - 1 : quotient);
}

reference_result octal_powers_on_hardware(std::uint64_t bits) {
    reference_result out;
    if (special_value(bits, arith::arithtest_build, out)) {
        return out;
    }
    out.sign = (bits & sign_bit) != 0 ? '-' : ' ';

    // Widening a double to long double is exact, subnormals included.
    volatile long double y = std::fabs(std::bit_cast<double>(bits));

    // Step 1: the decimal exponent estimate from the exponent and the top
    // eight significand bits.
    const long_double_bits start = bits_of(y);
    int k =
        octal_estimate(start.biased_exponent, static_cast<std::uint32_t>(start.significand >> 56));
    out.estimate = k;

    // Step 2: one product per non-zero octal digit of |k|, lowest place first.
    const std::span<const arith::power_of_ten> table =
        k > 0 ? arith::octal_downward_powers() : arith::octal_upward_powers();
    int rest = k < 0 ? -k : k;
    for (int place_value = 1; rest != 0; place_value *= 8, rest /= 8) {
        const int digit = rest % 8;
        if (digit == 0) {
            continue;
        }
        const int power = digit * place_value;
        long double factor = 0.0L;
        if (!table_constant(table, k > 0 ? -power : power, factor)) {
            out.ok = false;
            out.failure = "no constant for an octal place";
            return out;
        }
        volatile long double f = factor;
        y = y * f;
    }
    out.scaled = y;

    // Step 3: 1 - 922 * 2^-64 is exact in 64 bits.
    const long double limit = 1.0L - 922.0L / 18446744073709551616.0L;
    if (y >= limit) {
        volatile long double tenth = to_long_double(arith::nearest_one_tenth());
        y = y * tenth;
        k += 1;
        out.corrected = true;
    }
    if (!(y < limit)) {
        out.ok = false;
        out.failure = "y still at or above the limit";
        return out;
    }

    // Step 4: y = S * 2^(b - 63) = S * 5^s / 10^s with s = 63 - b, and the
    // bias 922 * 2^-64 = 922 * 5^64 / 10^64. Their sum over 10^s, written
    // with s places, holds the digits after the point.
    const long_double_bits scaled = bits_of(y);
    const int binary_exponent = static_cast<int>(scaled.biased_exponent) - 16383;
    const int s = 63 - binary_exponent;
    if (scaled.significand == 0 || s < 64 || s > max_decimal_places) {
        out.ok = false;
        out.failure = "y outside the range of the exact digits";
        return out;
    }
    big_unsigned numerator =
        powers_of_five()[static_cast<std::size_t>(s)] * big_unsigned(scaled.significand);
    big_unsigned bias = powers_of_five()[64];
    bias.multiply_small(922);
    for (int place = 64; place < s; ++place) {
        bias.multiply_small(10);
    }
    numerator.add(bias);
    std::string places = numerator.to_decimal();
    if (places.size() > static_cast<std::size_t>(s)) {
        out.ok = false;
        out.failure = "biased fraction not below 1";
        return out;
    }
    places.insert(0, static_cast<std::size_t>(s) - places.size(), '0');
    out.digits = places.substr(0, 16);

    // Step 5: no trailing zeros.
    drop_trailing_zeros(out.digits);
    out.exponent = k;
    return out;
}

reference_result power_table_on_hardware(std::uint64_t bits) {
    reference_result out;
    if (special_value(bits, arith::arithtest2_build, out)) {
        return out;
    }
    out.sign = (bits & sign_bit) != 0 ? '-' : ' ';
    volatile long double magnitude = std::fabs(std::bit_cast<double>(bits));

    // Step 1: the unit's own exponent of the (normalized) long double.
    volatile long double e = static_cast<long double>(std::ilogbl(magnitude));
    volatile long double log2 = to_long_double(arith::test_support::nearest_log10_of_2());
    volatile long double product = e * log2;
    int k = static_cast<int>(std::nearbyintl(product));
    out.estimate = k;

    // Steps 2 and 3: scale to 18 integer digits, once more when the estimate
    // was one too low.
    static constexpr int greedy_powers[] = {206, 108, 55, 27, 26, 25, 24, 23, 22, 21,
                                            20,  19,  18, 17, 16, 15, 14, 13, 12, 11,
                                            10,  9,   8,  7,  6,  5,  4,  3,  2,  1};
    const long double two_to_64 = 18446744073709551616.0L;
    std::uint64_t n = 0;
    for (int pass = 0;; ++pass) {
        const int m = 18 - k;
        int rest = m < 0 ? -m : m;
        volatile long double power = 1.0L;
        for (const int p : greedy_powers) {
            if (p <= rest) {
                // Each factor is the scaling power of its own exponent, which
                // it makes up alone.
                volatile long double f =
                    to_long_double(arith::scaling_powers()[static_cast<std::size_t>(p)]);
                power = power * f;
                rest -= p;
            }
        }
        volatile long double scaled = m >= 0 ? magnitude * power : magnitude / power;
        volatile long double whole = std::nearbyintl(scaled);
        out.scaled = whole;
        if (!(whole >= 0.0L && whole < two_to_64)) {
            out.ok = false;
            out.failure = "scaled integer beyond 64 bits";
            return out;
        }
        n = static_cast<std::uint64_t>(whole);
        if (n < 1000000000000000000ull) {
            break;
        }
        k += 1;
        if (n == 1000000000000000000ull) {
            n = 100000000000000000ull;
            break;
        }
        out.corrected = true;
        if (pass > 0) {
            out.ok = false;
            out.failure = "a third pass";
            return out;
        }
    }

    // Step 4: an integer short of 18 digits is raised to 10^17.
    if (n < 100000000000000000ull) {
        n = 100000000000000000ull;
    }

    // Step 5: the 17 leading digits to 16, on the integer; the 18th digit
    // takes no part.
    std::uint64_t leading = n / 10;
    const unsigned decider = static_cast<unsigned>(leading % 10);
    leading /= 10;
    if (decider >= 5) {
        leading += 1;
        if (leading == 10000000000000000ull) {
            leading = 1000000000000000ull;
            k += 1;
        }
    }
    out.digits = std::to_string(leading);
    drop_trailing_zeros(out.digits);
    out.exponent = k;
    return out;
}

// ---------------------------------------------------------------------------
// Seeded patterns.

std::uint64_t parts(bool negative, std::uint64_t field, std::uint64_t fraction) {
    return (negative ? sign_bit : 0) | (field << 52) | (fraction & fraction_mask);
}

std::uint64_t widened_float(std::uint32_t bits) {
    if (((bits >> 23) & 0xFF) == 0xFF) {
        // The payload moves to the top of the wider fraction unchanged (the
        // unit's conversion would quiet a signaling NaN).
        return (std::uint64_t{bits >> 31} << 63) | (0x7FFull << 52) |
               (std::uint64_t{bits & 0x7FFFFF} << 29);
    }
    return std::bit_cast<std::uint64_t>(static_cast<double>(std::bit_cast<float>(bits)));
}

class pattern_source {
  public:
    explicit pattern_source(std::uint64_t seed) : random_(seed) {}

    std::uint64_t next() {
        const bool negative = (random_() & 1) != 0;
        switch (random_() % 8) {
        case 0: // any pattern
            return random_();
        case 1: // every exponent field alike, infinities and NaNs included
            return parts(negative, random_() % 2048, random_());
        case 2: // subnormals of every length
            return parts(negative, 0, (random_() & fraction_mask) >> (random_() % 53));
        case 3: // floats
            return widened_float(static_cast<std::uint32_t>(random_()));
        case 4: { // next to a power of ten: the exponent estimates' edges
            char text[16];
            std::snprintf(text, sizeof text, "1e%d", static_cast<int>(random_() % 632) - 323);
            const std::uint64_t near = std::bit_cast<std::uint64_t>(std::strtod(text, nullptr));
            return (near + (random_() % 9) - 4) | (negative ? sign_bit : 0);
        }
        case 5: { // 16 or 17 significant digits: the digit boundaries
            char text[40];
            const unsigned long long mantissa =
                10000000000000000ull + random_() % 90000000000000000ull;
            const int exponent = static_cast<int>(random_() % 632) - 340;
            std::snprintf(text, sizeof text, "%llue%d",
                          (random_() & 1) != 0 ? mantissa : mantissa / 10, exponent);
            return std::bit_cast<std::uint64_t>(std::strtod(text, nullptr)) |
                   (negative ? sign_bit : 0);
        }
        case 6: // integers
            return std::bit_cast<std::uint64_t>(
                       static_cast<double>(random_() >> (random_() % 64))) |
                   (negative ? sign_bit : 0);
        default: // short significands at any exponent
            return parts(negative, 1 + random_() % 2046, (random_() % 64) << (52 - random_() % 20));
        }
    }

  private:
    std::mt19937_64 random_;
};

std::vector<std::uint64_t> edge_patterns() {
    std::vector<std::uint64_t> edges = {
        0x0000000000000000,        0x8000000000000000,        0x0000000000000001,
        0x000FFFFFFFFFFFFF,        0x0010000000000000,        0x7FEFFFFFFFFFFFFF,
        0x3FF0000000000000,        0x3FEFFFFFFFFFFFFF,        0x3FB999999999999A,
        0x7FF0000000000000,        0xFFF0000000000000,        0x7FF8000000000000,
        0xFFF8000000000000,        0x7FF0000000000001,        0x7FF4000000000000,
        0xFFF4000000000000,        0x7FFFFFFFFFFFFFFF,        0x7FF8000000000001,
        0xFFF0001000000000,        0x4012000000000000,        widened_float(0x7FC00000),
        widened_float(0xFFC00000), widened_float(0x3B23D70A),
    };
    // Every power of two of a double, subnormals included.
    for (int field = 0; field < 2047; ++field) {
        edges.push_back(parts(false, static_cast<std::uint64_t>(field), 0));
    }
    for (int shift = 0; shift < 52; ++shift) {
        edges.push_back(1ull << shift);
    }
    return edges;
}

std::string library_text(const arith::conversion_result& r) {
    char line[96];
    std::snprintf(line, sizeof line, "%s \"%s\" e%d sign '%c' (count %d)", r.ok ? "ok" : "marker",
                  std::string(r.record.digits, r.record.count).c_str(), r.record.exponent,
                  r.record.sign, r.record.count);
    return line;
}

std::string reference_text(const reference_result& r) {
    char line[160];
    if (!r.ok) {
        std::snprintf(line, sizeof line, "reference failed: %s", r.failure);
        return line;
    }
    std::snprintf(line, sizeof line, "%s \"%s\" e%d sign '%c' (estimate %d, %s, scaled %.21Lg)",
                  r.number ? "ok" : "marker", r.digits.c_str(), r.exponent, r.sign, r.estimate,
                  r.corrected ? "corrected" : "not corrected", r.scaled);
    return line;
}

bool same(const arith::conversion_result& library, const reference_result& reference) {
    if (!reference.ok || library.ok != reference.number) {
        return false;
    }
    if (std::string(library.record.digits, library.record.count) != reference.digits) {
        return false;
    }
    // A marker carries no exponent or sign.
    return !reference.number ||
           (library.record.exponent == reference.exponent && library.record.sign == reference.sign);
}

struct build_under_test {
    const arith::build_description* build;
    reference_result (*reference)(std::uint64_t);
};

TEST(ConversionHardware, SoftwareDigitsMatchTheUnit) {
    const build_under_test builds[] = {
        {&arith::arithtest_build, octal_powers_on_hardware},
        {&arith::arithtest2_build, power_table_on_hardware},
    };
    const std::vector<std::uint64_t> edges = edge_patterns();
    const std::uint64_t total = case_count();

    const x87_session session;
    for (const build_under_test& b : builds) {
        pattern_source source(0x5EEDC0DE20240615ull);
        std::uint64_t run = 0;
        std::uint64_t mismatches = 0;
        std::uint64_t corrections = 0;
        for (std::uint64_t index = 0; index < total; ++index) {
            const std::uint64_t bits = index < edges.size() ? edges[index] : source.next();
            const arith::conversion_result library = arith::to_decimal_digits_bits(bits, *b.build);
            const reference_result reference = b.reference(bits);
            ++run;
            corrections += reference.corrected ? 1 : 0;
            if (same(library, reference)) {
                continue;
            }
            if (++mismatches <= max_reported) {
                const double value = std::bit_cast<double>(bits);
                std::uint32_t biased = 0;
                std::uint32_t top = 0;
                {
                    const long_double_bits widened = bits_of(std::fabs(value));
                    biased = widened.biased_exponent;
                    top = static_cast<std::uint32_t>(widened.significand >> 56);
                }
                const int library_estimate =
                    b.build->method == arith::conversion_method::octal_powers
                        ? arith::octal_powers_exponent_estimate(biased, top)
                        : arith::power_table_integer_estimate(std::ilogb(std::fabs(value)));
                std::printf("[%s] %016llx (%.17g)\n  library   %s, estimate %d\n  hardware  %s\n",
                            b.build->name, static_cast<unsigned long long>(bits), value,
                            library_text(library).c_str(), library_estimate,
                            reference_text(reference).c_str());
            }
        }
        std::printf("[%s] %llu patterns converted, %llu needed the exponent correction, "
                    "%llu mismatches\n",
                    b.build->name, static_cast<unsigned long long>(run),
                    static_cast<unsigned long long>(corrections),
                    static_cast<unsigned long long>(mismatches));
        EXPECT_EQ(mismatches, 0u) << b.build->name;
        EXPECT_GE(run, base_count);
        // The corrections must actually be exercised.
        EXPECT_GT(corrections, 0u) << b.build->name;
    }
}

// The hardware versions themselves, on values whose digits are known.
TEST(ConversionHardware, ReferenceGivesKnownDigits) {
    struct known {
        double value;
        const char* digits;
        int exponent;
        char sign;
    };
    const known cases[] = {
        {4.5, "45", 1, ' '},      {-4.5, "45", 1, '-'}, {1.0, "1", 1, ' '},
        {0.0625, "625", -1, ' '}, {100.0, "1", 3, ' '}, {-0.0, "0", 0, ' '},
        {1e300, "1", 301, ' '},   {0.5, "5", 0, ' '},   {12345678.0, "12345678", 8, ' '},
    };
    const x87_session session;
    for (const known& c : cases) {
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(c.value);
        for (const reference_result& r :
             {octal_powers_on_hardware(bits), power_table_on_hardware(bits)}) {
            ASSERT_TRUE(r.ok) << r.failure;
            EXPECT_EQ(r.digits, c.digits) << c.value;
            EXPECT_EQ(r.exponent, c.exponent) << c.value;
            EXPECT_EQ(r.sign, c.sign) << c.value;
        }
    }
    // The single 0.0025 lies below 0.0025: both methods show the nines.
    const std::uint64_t quarter_percent = widened_float(0x3B23D70A);
    EXPECT_EQ(octal_powers_on_hardware(quarter_percent).digits.substr(0, 8), "24999999");
    EXPECT_EQ(power_table_on_hardware(quarter_percent).digits.substr(0, 8), "24999999");
    EXPECT_EQ(octal_powers_on_hardware(widened_float(0x7FC00000)).digits, "1#NAN");
    EXPECT_EQ(power_table_on_hardware(widened_float(0x7FC00000)).digits, "1#IND");
}

#else

TEST(ConversionHardware, SoftwareDigitsMatchTheUnit) {
    GTEST_SKIP() << "needs an x86 host whose long double is the 80-bit extended format";
}

#endif

} // namespace
