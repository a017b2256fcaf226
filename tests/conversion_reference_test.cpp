// The two conversion methods against the exact decimal value, over seeded
// patterns of every class. The reference is exact big-integer arithmetic on
// the double's value; nothing of the code under test takes part in it.
//
// ARITH_LONG_RUN=1 runs ten times as many random patterns.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "numfmt/conversion.hpp"
#include "numfmt/number_field.hpp"
#include "numfmt/octal_powers_method.hpp"
#include "numfmt/power_table_method.hpp"
#include "numfmt/round_digits.hpp"
#include "numfmt/widen.hpp"
#include "support/digit_records.hpp"
#include "support/exact_decimal.hpp"
#include "support/long_run.hpp"
#include "support/marker_names.hpp"

namespace {

using arith::build_description;
using arith::test_support::big_unsigned;
using arith::test_support::digit_text;
using arith::test_support::exact_digits;

constexpr std::uint64_t sign_bit = 1ull << 63;
constexpr int reference_digits = 40;
// The significant-digit counts rounded to: 7 for list-directed items, the
// small counts of narrow fixed fields, and up to 15, the last count whose
// ties lie farther apart than the methods' error.
constexpr int rounding_counts[] = {0, 1, 2, 3, 5, 7, 10, 12, 15};

int scale_factor() {
    return arith::test_support::long_run() ? 10 : 1;
}

// ---------------------------------------------------------------------------
// Patterns.

std::uint64_t double_from_parts(bool negative, unsigned field, std::uint64_t fraction) {
    return (negative ? sign_bit : 0) | (static_cast<std::uint64_t>(field) << 52) |
           (fraction & ((1ull << 52) - 1));
}

// The double nearest numerator / denominator, or 0 when it is not normal.
std::uint64_t nearest_double(const big_unsigned& numerator, const big_unsigned& denominator) {
    const arith::test_support::binary_value nearest =
        arith::test_support::nearest_binary(numerator, denominator, 53);
    const int field = nearest.exponent + 52 + 1023;
    if (field < 1 || field > 2046) {
        return 0;
    }
    return double_from_parts(false, static_cast<unsigned>(field), nearest.significand);
}

// The float nearest numerator / denominator widened, or 0 when not normal.
std::uint64_t nearest_float(const big_unsigned& numerator, const big_unsigned& denominator) {
    const arith::test_support::binary_value nearest =
        arith::test_support::nearest_binary(numerator, denominator, 24);
    const int field = nearest.exponent + 23 + 127;
    if (field < 1 || field > 254) {
        return 0;
    }
    const std::uint32_t real = (static_cast<std::uint32_t>(field) << 23) |
                               static_cast<std::uint32_t>(nearest.significand & 0x7FFFFFu);
    return arith::double_bits_from_real(real);
}

// (2P + 1) * 10^scale / 2 as a fraction: the tie between P and P + 1 at 10^scale.
void tie_fraction(std::uint64_t p, int scale, big_unsigned& numerator, big_unsigned& denominator) {
    numerator = big_unsigned(2 * p + 1);
    denominator = big_unsigned(2);
    const big_unsigned power =
        big_unsigned::power(10, static_cast<unsigned>(scale < 0 ? -scale : scale));
    if (scale >= 0) {
        numerator = numerator * power;
    } else {
        denominator = denominator * power;
    }
}

class pattern_source {
  public:
    explicit pattern_source(std::uint64_t seed) : engine_(seed) {}

    std::uint64_t bits() { return engine_(); }
    unsigned below(unsigned limit) { return static_cast<unsigned>(engine_() % limit); }
    bool coin() { return (engine_() & 1u) != 0; }

    // Normal doubles of every binary exponent, equally likely.
    std::uint64_t normal() { return double_from_parts(coin(), 1 + below(2046), bits()); }
    // Subnormals of every width, from one bit to 52.
    std::uint64_t subnormal() {
        const unsigned width = 1 + below(52);
        std::uint64_t fraction = bits() & ((1ull << width) - 1);
        fraction |= 1ull << (width - 1);
        return double_from_parts(coin(), 0, fraction);
    }
    // Floats of every exponent, subnormals included, widened.
    std::uint64_t widened_float() {
        const std::uint32_t sign = coin() ? 0x80000000u : 0u;
        const std::uint32_t field = below(255); // no all-ones exponent
        std::uint32_t fraction = static_cast<std::uint32_t>(bits()) & 0x7FFFFFu;
        if (field == 0 && fraction == 0) {
            fraction = 1;
        }
        return arith::double_bits_from_real(sign | (field << 23) | fraction);
    }
    // Short decimal values, so that the binary value is within a few units
    // of a digit boundary or a rounding tie: the nearest double or float of
    // a tie at 1 to 16 digits, or of an n-digit number.
    std::uint64_t near_decimal(bool as_float) {
        const unsigned n = 1 + below(as_float ? 8 : 16);
        std::uint64_t p = 1;
        for (unsigned place = 1; place < n; ++place) {
            p *= 10;
        }
        p += bits() % (9 * p);
        const int scale = as_float ? static_cast<int>(below(76)) - 37 - static_cast<int>(n)
                                   : static_cast<int>(below(616)) - 307 - static_cast<int>(n);
        big_unsigned numerator;
        big_unsigned denominator;
        if (coin()) {
            tie_fraction(p, scale, numerator, denominator);
        } else {
            numerator = big_unsigned(p);
            denominator = big_unsigned(1);
            const big_unsigned power =
                big_unsigned::power(10, static_cast<unsigned>(scale < 0 ? -scale : scale));
            if (scale >= 0) {
                numerator = numerator * power;
            } else {
                denominator = power;
            }
        }
        std::uint64_t nearest = as_float ? nearest_float(numerator, denominator)
                                         : nearest_double(numerator, denominator);
        if (nearest == 0) {
            return normal();
        }
        // A few units either way (the widened float moves in float units).
        const int step = static_cast<int>(below(5)) - 2;
        const std::uint64_t unit = as_float ? 1ull << 29 : 1u;
        nearest = static_cast<std::uint64_t>(static_cast<std::int64_t>(nearest) +
                                             step * static_cast<std::int64_t>(unit));
        return nearest | (coin() ? sign_bit : 0);
    }
    std::uint64_t not_a_number() {
        // Infinities, the quiet NaNs without payload, and random payloads.
        switch (below(4)) {
        case 0:
            return double_from_parts(coin(), 2047, 0);
        case 1:
            return double_from_parts(coin(), 2047, 1ull << 51);
        case 2:
            return arith::double_bits_from_real((coin() ? 0xFF800000u : 0x7F800000u) |
                                                (static_cast<std::uint32_t>(bits()) & 0x7FFFFFu));
        default:
            return double_from_parts(coin(), 2047, bits());
        }
    }

    std::uint64_t next() {
        switch (below(16)) {
        case 0:
        case 1:
        case 2:
            return bits(); // any pattern at all
        case 3:
        case 4:
        case 5:
        case 6:
            return normal();
        case 7:
            return subnormal();
        case 8:
        case 9:
        case 10:
            return widened_float();
        case 11:
        case 12:
            return near_decimal(false);
        case 13:
        case 14:
            return near_decimal(true);
        default:
            return below(8) == 0 ? (coin() ? sign_bit : 0) : not_a_number();
        }
    }

  private:
    std::mt19937_64 engine_;
};

// ---------------------------------------------------------------------------
// The exact reference.

// The marker an all-ones exponent names.
std::string expected_marker(std::uint64_t bits, const build_description& build) {
    return std::string("1#") + arith::test_support::marker_name(bits, build);
}

// Distance of the exact value from the rounding tie at n digits is at most
// one unit of its 16th digit (with a margin of a thousandth of that unit).
bool near_tie(const exact_digits& exact, int n) {
    // The digits n+1 to 19 as an integer, against 5 followed by zeros.
    std::uint64_t tail = 0;
    for (int place = n; place < 19; ++place) {
        tail = tail * 10 +
               static_cast<std::uint64_t>(exact.digits[static_cast<std::size_t>(place)] - '0');
    }
    std::uint64_t half = 5;
    for (int place = n + 1; place < 19; ++place) {
        half *= 10;
    }
    const std::uint64_t distance = tail > half ? tail - half : half - tail;
    return distance <= 1001; // thousandths of a unit of the 16th digit
}

// Independent field texts: the decimal number written out by string
// operations from a digit string and exponent.
std::string reference_fixed(const std::string& digits, int exponent, bool negative, int before,
                            int after) {
    std::string integer;
    std::string fraction;
    if (exponent >= 0) {
        integer = digits.substr(0, static_cast<std::size_t>(exponent));
        integer.resize(static_cast<std::size_t>(exponent), '0');
        if (static_cast<int>(digits.size()) > exponent) {
            fraction = digits.substr(static_cast<std::size_t>(exponent));
        }
    } else {
        fraction = std::string(static_cast<std::size_t>(-exponent), '0') + digits;
    }
    fraction.resize(static_cast<std::size_t>(after), '0');
    const std::string lead(static_cast<std::size_t>(before) - integer.size(), '0');
    return (negative ? "-" : "") + lead + integer + "." + fraction;
}

std::string reference_exponent_form(const std::string& digits, int exponent, bool negative) {
    std::string mantissa = digits;
    mantissa.resize(7, '0');
    const int printed = exponent - 1;
    const int magnitude = printed < 0 ? -printed : printed;
    char tail[16];
    std::snprintf(tail, sizeof tail, "E%c%03d", printed < 0 ? '-' : '+', magnitude);
    return (negative ? "-" : "") + mantissa.substr(0, 1) + "." + mantissa.substr(1) + tail;
}

std::string laid_out(const arith::decimal_digits& record, const arith::field_request& request) {
    arith::field_text text{};
    if (!arith::layout_number_field(record, request, text)) {
        return "(refused)";
    }
    return std::string(text.body, static_cast<std::size_t>(text.length));
}

// ---------------------------------------------------------------------------
// One method's statistics.

struct method_tally {
    const build_description* build;
    long cases = 0;
    long worst_error = 0; // hundredths of a unit of the 16th digit
    long rounding_checks = 0;
    long near_ties_skipped = 0;
    long exact_ties = 0;
    long exact_ties_away = 0;
    long agrees_17_to_16 = 0; // with the exact 17 leading digits rounded to 16
    long early_up = 0;        // ... raised where the exact value is just below halfway
    long late_up = 0;         // ... not raised where it is just at or above halfway
    long agrees_18_17_16 = 0; // with the exact value rounded to 18, then 17 to 16
    long failures = 0;
};

void report_failure(method_tally& tally, std::uint64_t bits, const std::string& what) {
    ++tally.failures;
    if (tally.failures <= 20) {
        ADD_FAILURE() << tally.build->name << " 0x" << std::hex << bits << std::dec << ": " << what;
    }
}

// The exact value's 17 leading digits rounded to 16 (by the 17th alone).
arith::test_support::rounded_digits exact_17_to_16(const exact_digits& exact) {
    const exact_digits leading{exact.digits.substr(0, 17), exact.exponent, false};
    return arith::test_support::round_exact(leading, 16);
}

// The exact value rounded to an 18-digit integer (nearest, ties to even),
// then its 17 leading digits rounded to 16: what the 18-digit method does
// with exact arithmetic.
arith::test_support::rounded_digits exact_18_17_16(const exact_digits& exact) {
    std::string eighteen = exact.digits.substr(0, 18);
    const char next = exact.digits[18];
    const bool beyond =
        exact.rest_nonzero || exact.digits.find_first_not_of('0', 19) != std::string::npos;
    const bool up = next > '5' || (next == '5' && (beyond || (eighteen[17] - '0') % 2 == 1));
    int exponent = exact.exponent;
    if (up) {
        std::size_t place = eighteen.size();
        while (place > 0 && eighteen[place - 1] == '9') {
            eighteen[--place] = '0';
        }
        if (place == 0) {
            eighteen = "100000000000000000"; // 10^18 becomes 10^17 one place up
            ++exponent;
        } else {
            ++eighteen[place - 1];
        }
    }
    const exact_digits leading{eighteen.substr(0, 17), exponent, false};
    return arith::test_support::round_exact(leading, 16);
}

bool same(const arith::decimal_digits& record, const arith::test_support::rounded_digits& rounded) {
    return digit_text(record) == rounded.digits && record.exponent == rounded.exponent;
}

void check_method(method_tally& tally, std::uint64_t bits, const exact_digits& exact) {
    const arith::conversion_result result = arith::to_decimal_digits_bits(bits, *tally.build);
    const arith::decimal_digits& record = result.record;
    const bool negative = (bits & sign_bit) != 0;
    ++tally.cases;

    // The shape every method promises.
    const std::string text = digit_text(record);
    bool well_formed = result.ok && record.count >= 1 && record.count <= 16 &&
                       record.sign == (negative ? '-' : ' ') && text[0] != '0' &&
                       text.back() != '0';
    for (char digit : text) {
        well_formed = well_formed && digit >= '0' && digit <= '9';
    }
    if (!well_formed) {
        report_failure(tally, bits, "malformed record \"" + text + "\"");
        return;
    }

    // Accuracy: |0.d1...d16 * 10^k - x| within one unit of the 16th digit,
    // measured in hundredths of that unit.
    const int shift = record.exponent - exact.exponent;
    if (shift < -1 || shift > 1) {
        report_failure(tally, bits,
                       "exponent " + std::to_string(record.exponent) + " for " +
                           std::to_string(exact.exponent));
        return;
    }
    std::uint64_t held = 0;
    for (int place = 0; place < 16; ++place) {
        held = held * 10 +
               (place < record.count
                    ? static_cast<std::uint64_t>(text[static_cast<std::size_t>(place)] - '0')
                    : 0);
    }
    held *= 100;
    const arith::test_support::scaled_value scaled =
        arith::test_support::scale_exact(exact, 18 - record.exponent);
    const std::uint64_t above = scaled.integer + (scaled.inexact ? 1 : 0);
    const long error = static_cast<long>(held >= above ? held - scaled.integer : above - held);
    if (error > tally.worst_error) {
        tally.worst_error = error;
    }
    if (error > 100) {
        report_failure(tally, bits,
                       "digits " + text + "e" + std::to_string(record.exponent) + " off by " +
                           std::to_string(error) + "/100 units for " + exact.digits + "e" +
                           std::to_string(exact.exponent));
    }

    // How the sixteen digits relate to the exact ones.
    if (same(record, exact_17_to_16(exact))) {
        ++tally.agrees_17_to_16;
    } else {
        // Where the sixteen digits differ from the exact value rounded half
        // away, the exact value must lie within a hundredth of a unit of the
        // halfway point: the methods move the point, they do not miss it.
        const std::uint64_t tail =
            static_cast<std::uint64_t>(std::stoul(exact.digits.substr(16, 3)));
        const bool upward = digit_text(record) != exact.digits.substr(0, record.count) ||
                            record.exponent != exact.exponent;
        if (tail < 490 || tail > 510) {
            report_failure(tally, bits, "digits " + text + " far from the exact " + exact.digits);
        } else if (upward) {
            ++tally.early_up;
        } else {
            ++tally.late_up;
        }
    }
    if (same(record, exact_18_17_16(exact))) {
        ++tally.agrees_18_17_16;
    }

    // Rounding and layout agree with the exact value rounded half away from
    // zero, wherever no tie lies within the methods' error. The record's
    // exponent sets the place that n digits reach: when it is one above the
    // exact one (a value just below a power of ten, written 0.1 * 10^(k+1)),
    // n digits of the record are n - 1 digits of the exact value.
    const bool exact_is_short =
        !exact.rest_nonzero && exact.digits.find_first_not_of('0', 16) == std::string::npos;
    for (int n : rounding_counts) {
        const int m = n - shift;
        arith::test_support::rounded_digits expected{"", record.exponent};
        bool tie = false;
        if (m >= 0) {
            expected = arith::test_support::round_exact(exact, m);
            if (expected.digits.empty()) {
                expected.exponent = record.exponent; // nothing left: the exponent stays
            }
            tie = exact.digits[static_cast<std::size_t>(m)] == '5' && exact_is_short &&
                  exact.digits.find_first_not_of('0', static_cast<std::size_t>(m) + 1) >= 16;
            if (near_tie(exact, m) && !tie) {
                ++tally.near_ties_skipped;
                continue;
            }
        }
        arith::decimal_digits rounded = record;
        arith::round_digits(rounded, n);
        ++tally.rounding_checks;
        if (tie) {
            // An exact tie that the value holds in at most 16 digits.
            ++tally.exact_ties;
            if (same(rounded, expected)) {
                ++tally.exact_ties_away;
            }
            continue;
        }
        if (!same(rounded, expected)) {
            report_failure(tally, bits,
                           "to " + std::to_string(n) + " digits: " + digit_text(rounded) + "e" +
                               std::to_string(rounded.exponent) + ", exact " + expected.digits +
                               "e" + std::to_string(expected.exponent));
            continue;
        }
        const char sign = negative ? '-' : 0;
        if (expected.exponent <= 240) {
            const int before = expected.exponent > 0 ? expected.exponent : 0;
            const std::string got = laid_out(rounded, {sign, before, 10, 0, 0, 0, 255});
            const std::string want =
                reference_fixed(expected.digits, expected.exponent, negative, before, 10);
            if (got != want) {
                report_failure(tally, bits, "fixed field " + got + ", exact " + want);
            }
        }
        if (expected.exponent > -998 && expected.exponent < 1000) {
            const std::string got = laid_out(rounded, {sign, 1, 6, 3, 'E', 14, 255});
            const std::string want =
                reference_exponent_form(expected.digits, expected.exponent, negative);
            if (got != want) {
                report_failure(tally, bits, "exponent field " + got + ", exact " + want);
            }
        }
    }
}

void print_tally(const method_tally& tally) {
    std::printf("[ %-10s ] %ld values; worst error %ld.%02ld units of the 16th digit; "
                "%ld roundings checked, %ld near ties skipped, exact ties away %ld/%ld\n",
                tally.build->name, tally.cases, tally.worst_error / 100, tally.worst_error % 100,
                tally.rounding_checks, tally.near_ties_skipped, tally.exact_ties_away,
                tally.exact_ties);
    const double cases = tally.cases > 0 ? static_cast<double>(tally.cases) : 1.0;
    std::printf("[ %-10s ] digits equal to the exact ones rounded half away at 16: %.4f%% "
                "(else raised below halfway %ld, not raised above %ld); rounded to 18, then 17 "
                "to 16: %.4f%%\n",
                tally.build->name, 100.0 * static_cast<double>(tally.agrees_17_to_16) / cases,
                tally.early_up, tally.late_up,
                100.0 * static_cast<double>(tally.agrees_18_17_16) / cases);
}

struct run_summary {
    method_tally octal{&arith::arithtest_build};
    method_tally table{&arith::arithtest2_build};
    long markers = 0;
    long zeros = 0;
    long finite = 0;
};

void check_pattern(run_summary& summary, std::uint64_t bits) {
    if (((bits >> 52) & 0x7FF) == 0x7FF) {
        ++summary.markers;
        for (method_tally* tally : {&summary.octal, &summary.table}) {
            const arith::conversion_result result =
                arith::to_decimal_digits_bits(bits, *tally->build);
            const std::string want = expected_marker(bits, *tally->build);
            if (result.ok || digit_text(result.record) != want || result.record.sign != ' ') {
                report_failure(*tally, bits,
                               "marker " + digit_text(result.record) + ", want " + want);
            }
        }
        return;
    }
    if ((bits & ~sign_bit) == 0) {
        ++summary.zeros;
        for (method_tally* tally : {&summary.octal, &summary.table}) {
            const arith::conversion_result result =
                arith::to_decimal_digits_bits(bits, *tally->build);
            if (!result.ok || digit_text(result.record) != "0" || result.record.exponent != 0 ||
                result.record.sign != ' ') {
                report_failure(*tally, bits, "zero as " + digit_text(result.record));
            }
        }
        return;
    }
    ++summary.finite;
    const exact_digits exact = arith::test_support::exact_decimal_digits(bits, reference_digits);
    check_method(summary.octal, bits, exact);
    check_method(summary.table, bits, exact);
}

// ---------------------------------------------------------------------------

TEST(ConversionReference, BigUnsignedSumsCarryAcrossLimbs) {
    struct sum_case {
        const char* a;
        const char* b;
        const char* sum;
    };
    const sum_case cases[] = {
        {"0", "0", "0"},
        {"0", "18446744073709551616", "18446744073709551616"},
        {"4294967295", "1", "4294967296"},
        {"1", "18446744073709551615", "18446744073709551616"},
        {"340282366920938463463374607431768211455", "1", "340282366920938463463374607431768211456"},
        {"340282366920938463463374607431768211455", "340282366920938463463374607431768211455",
         "680564733841876926926749214863536422910"},
        {"123456789012345678901234567890", "987654321", "123456789012345678902222222211"},
    };
    for (const sum_case& c : cases) {
        big_unsigned a = big_unsigned::from_decimal(c.a);
        EXPECT_EQ(a.add(big_unsigned::from_decimal(c.b)).to_decimal(), c.sum)
            << c.a << " + " << c.b;
        big_unsigned b = big_unsigned::from_decimal(c.b);
        EXPECT_EQ(b.add(big_unsigned::from_decimal(c.a)).to_decimal(), c.sum)
            << c.b << " + " << c.a;
    }
}

TEST(ConversionReference, ExactExpansionOfKnownValues) {
    // The reference itself, on values whose expansion is known.
    const exact_digits half = arith::test_support::exact_decimal_digits(0x3FE0000000000000, 5);
    EXPECT_EQ(half.digits, "50000");
    EXPECT_EQ(half.exponent, 0);
    EXPECT_FALSE(half.rest_nonzero);
    const exact_digits tenth = arith::test_support::exact_decimal_digits(0x3FB999999999999A, 20);
    EXPECT_EQ(tenth.digits, "10000000000000000555");
    EXPECT_EQ(tenth.exponent, 0);
    EXPECT_TRUE(tenth.rest_nonzero);
    const exact_digits big = arith::test_support::exact_decimal_digits(0x4415AF1D78B58C40, 22);
    EXPECT_EQ(big.digits, "1000000000000000000000"); // 1e20
    EXPECT_EQ(big.exponent, 21);
    EXPECT_FALSE(big.rest_nonzero);
    const exact_digits tiny = arith::test_support::exact_decimal_digits(1, 20);
    EXPECT_EQ(tiny.digits, "49406564584124654417");
    EXPECT_EQ(tiny.exponent, -323);
    EXPECT_EQ(arith::test_support::round_exact(tiny, 3).digits, "494");
    EXPECT_EQ(arith::test_support::round_exact(tenth, 0).digits, "");
    EXPECT_EQ(arith::test_support::round_exact(half, 0).digits, "1");
    EXPECT_EQ(arith::test_support::round_exact(half, 0).exponent, 1);
}

TEST(ConversionReference, OctalEstimateBracketsEveryDouble) {
    // Every extended exponent a double or its subnormals can have, with every
    // top byte: |x| * 10^-k lies in [0.1, 1.07) for the whole interval
    // [T, T + 1) * 2^(E - 16383 - 7).
    std::map<int, big_unsigned> powers;
    auto power = [&powers](int exponent) -> const big_unsigned& {
        auto found = powers.find(exponent);
        if (found == powers.end()) {
            found =
                powers.emplace(exponent, big_unsigned::power(10, static_cast<unsigned>(exponent)))
                    .first;
        }
        return found->second;
    };
    // a * 2^p compared with b * 10^q, exactly.
    auto compare_scaled = [&power](std::uint64_t a, int p, std::uint64_t b, int q) {
        big_unsigned left(a);
        big_unsigned right(b);
        if (p >= 0) {
            left.shift_left(static_cast<unsigned>(p));
        } else {
            right.shift_left(static_cast<unsigned>(-p));
        }
        if (q >= 0) {
            right = right * power(q);
        } else {
            left = left * power(-q);
        }
        return compare(left, right);
    };
    int lowest = 0;
    int highest = 0;
    long checked = 0;
    const std::uint32_t first = 16383 - 1074;
    const std::uint32_t last = 16383 + 1023;
    for (std::uint32_t biased = first; biased <= last; ++biased) {
        for (std::uint32_t top = 128; top <= 255; ++top) {
            const int k = arith::octal_powers_exponent_estimate(biased, top);
            lowest = std::min(lowest, k);
            highest = std::max(highest, k);
            const int p = static_cast<int>(biased) - 16383 - 7;
            // T * 2^p >= 10^(k-1), and (T + 1) * 2^p * 100 <= 107 * 10^k.
            EXPECT_GE(compare_scaled(top, p, 1, k - 1), 0) << biased << " " << top;
            EXPECT_LE(compare_scaled(100 * (top + 1), p, 107, k), 0) << biased << " " << top;
            ++checked;
        }
    }
    EXPECT_EQ(lowest, -323);
    EXPECT_EQ(highest, 309);
    std::printf("[ estimate   ] %ld exponent and top-byte pairs bracketed\n", checked);
}

TEST(ConversionReference, PowerTableEstimateIsTheNearestInteger) {
    // round(e * 0.30102999566398119521) exactly, and with log10(2) to 40
    // places, for every binary exponent of a double and its subnormals.
    const big_unsigned short_log = big_unsigned::from_decimal("30102999566398119521");
    const big_unsigned long_log =
        big_unsigned::from_decimal("3010299956639811952137388947244930267682");
    auto nearest = [](const big_unsigned& constant, int places, int e) {
        // |e| * constant / 10^places, to nearest (never a tie: the constant
        // is not a multiple of 1/2 of anything small).
        big_unsigned product = constant;
        product.multiply_small(static_cast<std::uint32_t>(e < 0 ? -e : e));
        big_unsigned quotient;
        big_unsigned remainder;
        const big_unsigned scale = big_unsigned::power(10, static_cast<unsigned>(places));
        arith::test_support::divide(product, scale, quotient, remainder);
        remainder.shift_left(1);
        std::int32_t magnitude = static_cast<std::int32_t>(quotient.low_u64());
        if (compare(remainder, scale) > 0) {
            ++magnitude;
        }
        return e < 0 ? -magnitude : magnitude;
    };
    for (int e = -1074; e <= 1023; ++e) {
        const std::int32_t estimate = arith::power_table_integer_estimate(e);
        ASSERT_EQ(estimate, nearest(short_log, 20, e)) << e;
        ASSERT_EQ(estimate, nearest(long_log, 40, e)) << e;
    }
}

// |x| compared with 10^q, exactly, for the pattern of a finite non-zero
// double: -1, 0 or 1.
int compare_with_power_of_ten(std::uint64_t bits, int q) {
    const unsigned field = static_cast<unsigned>(bits >> 52) & 0x7FFu;
    const std::uint64_t fraction = bits & ((1ull << 52) - 1);
    const std::uint64_t significand = field == 0 ? fraction : fraction | (1ull << 52);
    const int p = (field == 0 ? 1 : static_cast<int>(field)) - 1075;
    big_unsigned left(significand);
    big_unsigned right(1);
    if (p >= 0) {
        left.shift_left(static_cast<unsigned>(p));
    } else {
        right.shift_left(static_cast<unsigned>(-p));
    }
    if (q >= 0) {
        right = right * big_unsigned::power(10, static_cast<unsigned>(q));
    } else {
        left = left * big_unsigned::power(10, static_cast<unsigned>(-q));
    }
    return compare(left, right);
}

// The binary exponent of |x| with its leading bit normalised, as the
// power-table method takes it from the extended value.
int binary_exponent(std::uint64_t bits) {
    const unsigned field = static_cast<unsigned>(bits >> 52) & 0x7FFu;
    if (field != 0) {
        return static_cast<int>(field) - 1023;
    }
    const std::uint64_t fraction = bits & ((1ull << 52) - 1);
    int top = 63;
    while ((fraction >> top) == 0) {
        --top;
    }
    return top - 1074;
}

TEST(ConversionReference, PowerTableNeedsAtMostOneCorrection) {
    // The method scales |x| by 10^(18 - k) for its estimate k and takes one
    // power of ten less when the integer reaches 10^18; it relies on
    // 10^(k - 1) <= |x| < 10^(k + 1), so that the second scaling lands below
    // 10^18 and the first is never below 10^17 by more than its rounding.
    // Checked exactly over the lowest and the highest significand of every
    // binary exponent and the doubles next to every power of ten, whose
    // digits are checked against the exact values as well.
    long corrected = 0;
    std::vector<std::uint64_t> patterns;
    for (unsigned field = 1; field <= 2046; ++field) {
        patterns.push_back(double_from_parts(false, field, 0));
        patterns.push_back(double_from_parts(false, field, ~0ull));
    }
    for (unsigned width = 1; width <= 52; ++width) {
        patterns.push_back(1ull << (width - 1));
        patterns.push_back((1ull << width) - 1);
    }
    for (int power = -307; power <= 308; ++power) {
        const big_unsigned ten =
            big_unsigned::power(10, static_cast<unsigned>(power < 0 ? -power : power));
        const std::uint64_t nearest = power >= 0 ? nearest_double(ten, big_unsigned(1))
                                                 : nearest_double(big_unsigned(1), ten);
        if (nearest != 0) {
            patterns.push_back(nearest - 1);
            patterns.push_back(nearest);
            patterns.push_back(nearest + 1);
        }
    }
    run_summary summary;
    for (const std::uint64_t bits : patterns) {
        const std::int32_t k = arith::power_table_integer_estimate(binary_exponent(bits));
        EXPECT_GE(compare_with_power_of_ten(bits, k - 1), 0) << std::hex << bits;
        EXPECT_LT(compare_with_power_of_ten(bits, k + 1), 0) << std::hex << bits;
        corrected += compare_with_power_of_ten(bits, k) >= 0 ? 1 : 0;
        check_pattern(summary, bits);
    }
    EXPECT_EQ(summary.octal.failures, 0);
    EXPECT_EQ(summary.table.failures, 0);
    // Both sides of an estimate occur: values below 10^k and values from it
    // up, which take the second scaling.
    EXPECT_GT(corrected, 0);
    EXPECT_LT(corrected, static_cast<long>(patterns.size()));
    std::printf("[ edges      ] %zu patterns: %ld at or above 10^k, rescaled once\n",
                patterns.size(), corrected);
    print_tally(summary.octal);
    print_tally(summary.table);
}

TEST(ConversionReference, SeededPatternsAgainstExactValues) {
    const long count = 400000L * scale_factor();
    pattern_source source(0x5EED0F16D1C1A55Eull);
    run_summary summary;
    for (long index = 0; index < count; ++index) {
        check_pattern(summary, source.next());
    }
    std::printf(
        "[ patterns   ] %ld cases: %ld finite non-zero, %ld zeros, %ld infinities and NaNs\n",
        count, summary.finite, summary.zeros, summary.markers);
    print_tally(summary.octal);
    print_tally(summary.table);
    EXPECT_EQ(summary.octal.failures, 0);
    EXPECT_EQ(summary.table.failures, 0);
    EXPECT_GT(summary.finite, count / 2);
    EXPECT_GT(summary.markers, count / 100);
    EXPECT_GT(summary.zeros, 0);

    // Within half a unit and a little: both methods round at 16 digits.
    EXPECT_LE(summary.octal.worst_error, 52);
    EXPECT_LE(summary.table.worst_error, 52);
    // Exact ties held in 16 digits round away from zero.
    EXPECT_EQ(summary.octal.exact_ties_away, summary.octal.exact_ties);
    EXPECT_EQ(summary.table.exact_ties_away, summary.table.exact_ties);
    EXPECT_GT(summary.octal.exact_ties, 100);
    // The 18-digit method is its exact counterpart but for the rounding
    // error of its scaled integer. Against the exact value rounded half away
    // at 16 digits it deviates one way: the integer is rounded at the 18th
    // digit before the 17th decides, so a value from 0.495 units of the 16th
    // digit up to just below halfway is raised.
    const double cases = static_cast<double>(summary.table.cases);
    EXPECT_GE(static_cast<double>(summary.table.agrees_18_17_16), 0.999 * cases);
    EXPECT_GE(static_cast<double>(summary.table.agrees_17_to_16), 0.99 * cases);
    EXPECT_GT(static_cast<double>(summary.table.early_up), 0.001 * cases);
    EXPECT_LT(summary.table.late_up * 10, summary.table.early_up);
    // The biased fraction rounds at 922 * 2^-64 below one unit, 0.50017 of a
    // unit rather than one half: its deviations are values just above
    // halfway that are not raised.
    EXPECT_LT(summary.octal.early_up * 10, summary.octal.late_up);
}

} // namespace
