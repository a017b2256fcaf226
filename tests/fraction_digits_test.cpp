// The sixteen digits of a digit fraction, by one product, and as they are
// written, against repeated multiplication by ten, digit by digit: over the
// fractions the octal-powers conversion makes (a scaled y from 1/16, below
// the 0.1 it reaches, up to its digit limit, plus its bias), the fractions
// on and just below each place where the first eight or all sixteen carry,
// and seeded fractions.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "numfmt/fraction_digits.hpp"
#include "numfmt/sixteen_digits.hpp"
#include "realops/uint128.hpp"

namespace {

using arith::uint128;

constexpr int seeded_cases = 200000;
constexpr std::uint64_t ten_to_8 = 100000000ull;
constexpr std::uint64_t ten_to_16 = 10000000000000000ull;
constexpr unsigned point = static_cast<unsigned>(arith::digit_fraction_point);
constexpr uint128 one = static_cast<uint128>(1) << point; // the fraction of 1

std::string hex(uint128 value) {
    std::ostringstream text;
    text << std::hex << static_cast<std::uint64_t>(value >> 64u) << "_"
         << static_cast<std::uint64_t>(value);
    return text.str();
}

// The sixteen digits of fraction / 2^124 (below 1) by the definition: take
// the fraction times ten, its integer part is the next digit and its
// fraction part goes on.
std::string digits_one_at_a_time(uint128 fraction) {
    std::string digits;
    for (int i = 0; i < 16; ++i) {
        fraction = fraction * 10u;
        digits += static_cast<char>(
            '0' + static_cast<int>(static_cast<std::uint64_t>(fraction >> point)));
        fraction = fraction & (one - 1u);
    }
    return digits;
}

// The fraction the conversion makes of a y = significand * 2^(e - 63),
// e from -4 to -1, with its bias of 922 * 2^-64.
uint128 fraction_of_y(std::uint64_t significand, int binary_exponent) {
    const auto shift = static_cast<unsigned>(binary_exponent - 63 + arith::digit_fraction_point);
    return (static_cast<uint128>(significand) << shift) + (static_cast<uint128>(922u) << 60u);
}

// The smallest fraction whose first n digits (n = 8 with `places` 10^8, or
// n = 16 with 10^16) are `lead`: ceil(lead * 2^124 / places), from
// 2^124 = q * places + r so that no product leaves 128 bits.
uint128 least_fraction_leading(std::uint64_t lead, std::uint64_t places) {
    const uint128 q = one / places;
    const auto r = static_cast<std::uint64_t>(one % places);
    const uint128 spill = static_cast<uint128>(lead) * r;
    return q * lead + (spill + (places - 1)) / places;
}

// The sixteen digits as one integer.
std::uint64_t sixteen(uint128 fraction) {
    const arith::sixteen_digit_halves halves = arith::sixteen_digits_of_fraction(fraction);
    return halves.first * ten_to_8 + halves.last;
}

// The digits by their products and as written against the definition: the
// written digits and their count. Empty when all agree, else what differs.
std::string digits_mismatch(uint128 fraction) {
    const arith::sixteen_digit_halves halves = arith::sixteen_digits_of_fraction(fraction);
    const std::string wanted = digits_one_at_a_time(fraction);
    char written[18];
    std::memset(written, '7', sizeof written);
    const int count = arith::put_sixteen_digits(halves.first, halves.last, written);
    int wanted_count = 16;
    while (wanted_count > 1 && wanted[static_cast<std::size_t>(wanted_count - 1)] == '0') {
        --wanted_count;
    }
    std::ostringstream differs;
    if (std::string(written, 18) != wanted + "77") {
        differs << "written " << std::string(written, 18) << ", one at a time " << wanted << "; ";
    }
    if (count != wanted_count) {
        differs << "counts " << count << " " << wanted_count << "; ";
    }
    const std::string text = differs.str();
    return text.empty() ? text : "fraction " + hex(fraction) + ": " + text;
}

TEST(FractionDigits, KnownFractions) {
    struct known {
        uint128 fraction;
        const char* digits;
        int count;
        const char* what;
    };
    const known cases[] = {
        {fraction_of_y(0xCCCCCCCCCCCCCCCDull, -4), "1000000000000000", 1, "0.1 nearest, biased"},
        {fraction_of_y(0xCCCCCCCCCCCCCCCCull, -4), "1000000000000000", 1,
         "0.1 a unit low: the bias carries it"},
        {fraction_of_y(1ull << 63, -1), "5000000000000000", 1, "0.5"},
        {fraction_of_y(0xC000000000000000ull, -1), "7500000000000000", 2, "0.75"},
        {fraction_of_y(0ull - 923u, -1), "9999999999999999", 16, "largest y below the limit"},
        {fraction_of_y(1ull << 63, -4), "0625000000000000", 4, "1/16, below the caller's y"},
        {one / 3u, "3333333333333333", 16, "a third"},
        {one - 1u, "9999999999999999", 16, "the largest fraction"},
        {0u, "0000000000000000", 1, "zero"},
        {least_fraction_leading(1, ten_to_16), "0000000000000001", 16, "the first unit"},
        {least_fraction_leading(1, ten_to_16) - 1u, "0000000000000000", 1, "below the first"},
        {least_fraction_leading(10000000, ten_to_8), "1000000000000000", 1,
         "ten million in the first eight"},
        {least_fraction_leading(10000000, ten_to_8) - 1u, "0999999999999999", 16,
         "one below: every digit carries"},
        {least_fraction_leading(12345678, ten_to_8), "1234567800000000", 8, "last eight 0"},
        {least_fraction_leading(12345678, ten_to_8) - 1u, "1234567799999999", 16,
         "last eight 99999999"},
        {least_fraction_leading(1234567812345678, ten_to_16), "1234567812345678", 16,
         "on a unit of the sixteen"},
        {least_fraction_leading(1234567812345678, ten_to_16) - 1u, "1234567812345677", 16,
         "one below a unit of the sixteen"},
    };
    for (const known& c : cases) {
        SCOPED_TRACE(c.what);
        char out[18];
        std::memset(out, '7', sizeof out);
        const arith::sixteen_digit_halves halves = arith::sixteen_digits_of_fraction(c.fraction);
        const int count = arith::put_sixteen_digits(halves.first, halves.last, out);
        EXPECT_EQ(std::string(out, 18), std::string(c.digits) + "77");
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(digits_mismatch(c.fraction), "");
    }
}

TEST(FractionDigits, DigitsAreThoseOneAtATime) {
    std::vector<uint128> fractions;
    // The ends of the fractions the conversion makes: y from 1/16 (below
    // the 0.1 it can reach) to one unit below its digit limit, 1 - 922 * 2^-64.
    for (std::uint64_t step = 0; step < 4096; ++step) {
        fractions.push_back(fraction_of_y((1ull << 63) + step, -4));
        fractions.push_back(fraction_of_y(0xCCCCCCCCCCCCCCCDull - 2048 + step, -4));
        fractions.push_back(fraction_of_y(0ull - 923u - step, -1));
    }
    for (int e = -4; e <= -1; ++e) {
        fractions.push_back(fraction_of_y(1ull << 63, e));
        fractions.push_back(fraction_of_y(e == -1 ? 0ull - 923u : ~0ull, e));
    }
    // On and one below each place where the first eight step up (the last
    // eight go from 99999999 to 0), or the sixteen do.
    std::vector<std::uint64_t> leads = {
        1, 2, 9, 10, 99, 100, 9999999, 10000000, 10000001, 12345678, 50000000, 90000000, 99999999};
    std::mt19937_64 engine(124);
    for (int i = 0; i < 2000; ++i) {
        leads.push_back(1 + engine() % (ten_to_8 - 1));
    }
    for (const std::uint64_t lead : leads) {
        const uint128 on = least_fraction_leading(lead, ten_to_8);
        for (const uint128 fraction : {on - 1u, on, on + 1u}) {
            fractions.push_back(fraction);
        }
        ASSERT_EQ(sixteen(on - 1u), lead * ten_to_8 - 1) << lead;
        ASSERT_EQ(sixteen(on), lead * ten_to_8) << lead;
    }
    for (int i = 0; i < 2000; ++i) {
        const std::uint64_t lead = 1 + engine() % (ten_to_16 - 1);
        const uint128 on = least_fraction_leading(lead, ten_to_16);
        fractions.push_back(on - 1u);
        fractions.push_back(on);
        ASSERT_EQ(sixteen(on), lead) << lead;
        ASSERT_EQ(sixteen(on - 1u), lead - 1) << lead;
    }
    fractions.push_back(least_fraction_leading(ten_to_16 - 1, ten_to_16));
    fractions.push_back(one - 1u);
    // Seeded: the conversion's fractions at every binary exponent of y,
    // and fractions anywhere below 1.
    for (int i = 0; i < seeded_cases; ++i) {
        const int e = -1 - static_cast<int>(engine() % 4);
        std::uint64_t significand = engine() | (1ull << 63);
        if (e == -1 && significand > 0ull - 923u) {
            significand = 0ull - 923u; // y stays below its digit limit
        }
        fractions.push_back(fraction_of_y(significand, e));
        const uint128 any = (static_cast<uint128>(engine()) << 64u) | engine();
        fractions.push_back(any >> (128u - point));
    }
    for (const uint128 fraction : fractions) {
        ASSERT_EQ(digits_mismatch(fraction), "");
    }
}

} // namespace
