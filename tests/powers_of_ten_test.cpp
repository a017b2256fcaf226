#include "numfmt/powers_of_ten.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>

#include "realops/extended.hpp"
#include "support/exact_decimal.hpp"
#include "support/log10_estimate.hpp"

namespace {

using arith::test_support::big_unsigned;

void expect_nearest(const arith::power_of_ten& entry) {
    const arith::test_support::extended_bits exact =
        arith::test_support::nearest_extended_power_of_ten(entry.power);
    EXPECT_EQ(entry.value.significand, exact.significand) << "10^" << entry.power;
    EXPECT_EQ(entry.value.sign_exponent, exact.sign_exponent) << "10^" << entry.power;
}

TEST(PowersOfTen, ReferenceRoundsToNearestEven) {
    // The reference itself, on values whose rounding is known by hand.
    const arith::test_support::extended_bits three =
        arith::test_support::nearest_extended(big_unsigned(3), big_unsigned(1));
    EXPECT_EQ(three.significand, 0xC000000000000000u);
    EXPECT_EQ(three.sign_exponent, 0x4000);
    // Halfway cases go to the even significand: 2^64 + 1 lies between the
    // significands 2^63 and 2^63 + 1 (at 2^1), 3 * 2^63 + 1 between
    // 0xC000000000000000 and the next, 3 * 2^63 + 3 between an odd
    // 0xC000000000000001 and 0xC000000000000002.
    const struct {
        std::uint64_t high;
        std::uint32_t low;
        std::uint64_t expected;
    } ties[] = {
        {1, 1, 1ull << 63},
        {3, 1, 0xC000000000000000u},
        {3, 3, 0xC000000000000002u},
    };
    for (const auto& tie : ties) {
        big_unsigned value(tie.high);
        value.shift_left(tie.high == 1 ? 64 : 63).add_small(tie.low);
        EXPECT_EQ(arith::test_support::nearest_extended(value, big_unsigned(1)).significand,
                  tie.expected);
    }
    // Just above halfway rounds up; a third rounds to 0xAAAA...AB.
    big_unsigned above(1);
    above.shift_left(65).add_small(3); // (2^63 + 0.75) * 2^2
    EXPECT_EQ(arith::test_support::nearest_extended(above, big_unsigned(1)).significand,
              (1ull << 63) + 1);
    const auto third = arith::test_support::nearest_extended(big_unsigned(1), big_unsigned(3));
    EXPECT_EQ(third.significand, 0xAAAAAAAAAAAAAAABu);
    EXPECT_EQ(third.sign_exponent, 0x3FFD);
}

TEST(PowersOfTen, OctalPlacePowersAreNearest) {
    for (const arith::power_of_ten& entry : arith::octal_upward_powers()) {
        expect_nearest(entry);
    }
    for (const arith::power_of_ten& entry : arith::octal_downward_powers()) {
        expect_nearest(entry);
    }
}

TEST(PowersOfTen, OctalPlacesCoverEveryEstimate) {
    // Exponent estimates of doubles run from -323 to 309: upwards (for a
    // negative k) up to 5 * 64, downwards up to 4 * 64. The power of digit j
    // at place g is entry 7g + j - 1.
    const std::span<const arith::power_of_ten> up = arith::octal_upward_powers();
    const std::span<const arith::power_of_ten> down = arith::octal_downward_powers();
    ASSERT_EQ(up.size(), 19u);
    ASSERT_EQ(down.size(), 18u);
    const int places[] = {1, 8, 64};
    for (std::size_t index = 0; index < up.size(); ++index) {
        const int power = static_cast<int>(index % 7 + 1) * places[index / 7];
        EXPECT_EQ(up[index].power, power) << index;
        if (index < down.size()) {
            EXPECT_EQ(down[index].power, -power) << index;
        }
    }
    EXPECT_EQ(up.back().power, 320);
    EXPECT_EQ(down.back().power, -256);
}

// |value - 10^m| in units of the last place of the value, exactly, for m of
// 0 or more: how far a power built by several rounded products lies from
// the exact one. At most 7 (anything more counts as 7).
unsigned units_from_power_of_ten(arith::extended value, unsigned m) {
    // value = significand * 2^shift, with the last place worth 2^shift.
    const int shift = (value.sign_exponent - 16383) - 63;
    big_unsigned held(value.significand);
    big_unsigned exact = big_unsigned::power(10, m);
    big_unsigned unit(1);
    if (shift >= 0) {
        held.shift_left(static_cast<unsigned>(shift));
        unit.shift_left(static_cast<unsigned>(shift));
    } else {
        exact.shift_left(static_cast<unsigned>(-shift));
    }
    const bool above = compare(held, exact) >= 0;
    big_unsigned difference = above ? held : exact;
    difference.subtract(above ? exact : held);
    big_unsigned limit; // units * unit
    for (unsigned units = 0; units < 7; ++units) {
        if (compare(difference, limit) <= 0) {
            return units;
        }
        limit.add(unit);
    }
    return 7;
}

TEST(PowersOfTen, ScalingPowersLieNextToTheExactOnes) {
    // Against the exact powers: every scaling power within 5 units in the
    // last place of 10^m (it is made of at most five nearest factors and
    // four rounded products), and the nearest value where it is a single
    // factor (10^1 to 10^27, 10^55, 10^108, 10^206) or, up to 10^53, the
    // exact 10^27 times one exact factor, rounded once.
    const std::span<const arith::extended> table = arith::scaling_powers();
    ASSERT_EQ(table.size(), 400u);
    EXPECT_EQ(table[0], (arith::extended{1ull << 63, 0x3FFF}));
    unsigned farthest = 0;
    for (std::size_t m = 1; m < table.size(); ++m) {
        const unsigned units = units_from_power_of_ten(table[m], static_cast<unsigned>(m));
        EXPECT_LE(units, 5u) << "10^" << m;
        farthest = units > farthest ? units : farthest;
        if (m <= 53 || m == 55 || m == 108 || m == 206) {
            const auto exact =
                arith::test_support::nearest_extended_power_of_ten(static_cast<int>(m));
            EXPECT_EQ(table[m].significand, exact.significand) << "10^" << m;
            EXPECT_EQ(table[m].sign_exponent, exact.sign_exponent) << "10^" << m;
        }
    }
    // Up to 10^27 the powers are exact.
    for (std::size_t m = 1; m <= 27; ++m) {
        EXPECT_EQ(units_from_power_of_ten(table[m], static_cast<unsigned>(m)), 0u) << "10^" << m;
    }
    // Beyond 10^53 some products round more than once: not every power is
    // the nearest.
    EXPECT_GE(farthest, 1u);
}

TEST(PowersOfTen, OneTenthAndLog10Of2) {
    const arith::extended tenth = arith::nearest_one_tenth();
    const auto exact_tenth =
        arith::test_support::nearest_extended(big_unsigned(1), big_unsigned(10));
    EXPECT_EQ(tenth.significand, exact_tenth.significand);
    EXPECT_EQ(tenth.sign_exponent, exact_tenth.sign_exponent);

    // The constant is the extended value nearest the 20-place decimal.
    const arith::extended log2 = arith::test_support::nearest_log10_of_2();
    const auto exact_20 = arith::test_support::nearest_extended(
        big_unsigned::from_decimal("30102999566398119521"), big_unsigned::power(10, 20));
    EXPECT_EQ(log2.significand, exact_20.significand);
    EXPECT_EQ(log2.sign_exponent, exact_20.sign_exponent);
    // log10(2) to 40 places lies one unit higher; the estimate tests show
    // the difference never changes a rounded exponent.
    const auto exact_40 = arith::test_support::nearest_extended(
        big_unsigned::from_decimal("3010299956639811952137388947244930267682"),
        big_unsigned::power(10, 40));
    EXPECT_EQ(exact_40.significand, log2.significand + 1);
    EXPECT_EQ(exact_40.sign_exponent, log2.sign_exponent);
}

} // namespace
