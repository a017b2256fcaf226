#include "numfmt/powers_of_ten.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <span>

#include "realops/extended.hpp"
#include "support/exact_decimal.hpp"

namespace {

using arith::test_support::big_unsigned;

void expect_nearest(const arith::power_of_ten& entry) {
    const arith::test_support::extended_bits exact =
        arith::test_support::nearest_extended_power_of_ten(entry.power);
    EXPECT_EQ(entry.value.significand, exact.significand) << "10^" << entry.power;
    EXPECT_EQ(entry.value.sign_exponent, exact.sign_exponent) << "10^" << entry.power;
}

std::set<int> powers_in(std::span<const arith::power_of_ten> table) {
    std::set<int> powers;
    for (const arith::power_of_ten& entry : table) {
        powers.insert(entry.power);
    }
    return powers;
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

TEST(PowersOfTen, OctalPlaceLookupCoversEveryEstimate) {
    // Exponent estimates of doubles run from -323 to 309: upwards (for a
    // negative k) up to 5 * 64, downwards up to 4 * 64.
    const int places[] = {1, 8, 64};
    for (int place = 0; place < 3; ++place) {
        for (int digit = 1; digit <= 7; ++digit) {
            const int power = digit * places[place];
            arith::extended value{};
            const bool up = arith::octal_place_power(place, digit, false, value);
            EXPECT_EQ(up, power <= 320) << power;
            if (up) {
                const auto exact = arith::test_support::nearest_extended_power_of_ten(power);
                EXPECT_EQ(value.significand, exact.significand) << power;
                EXPECT_EQ(value.sign_exponent, exact.sign_exponent) << power;
            }
            const bool down = arith::octal_place_power(place, digit, true, value);
            EXPECT_EQ(down, power <= 256) << -power;
            if (down) {
                const auto exact = arith::test_support::nearest_extended_power_of_ten(-power);
                EXPECT_EQ(value.significand, exact.significand) << -power;
                EXPECT_EQ(value.sign_exponent, exact.sign_exponent) << -power;
            }
        }
    }
    arith::extended untouched{1, 2};
    EXPECT_FALSE(arith::octal_place_power(3, 1, false, untouched));
    EXPECT_FALSE(arith::octal_place_power(0, 0, false, untouched));
    EXPECT_FALSE(arith::octal_place_power(0, 8, true, untouched));
    EXPECT_FALSE(arith::octal_place_power(-1, 1, true, untouched));
    EXPECT_EQ(untouched, (arith::extended{1, 2}));
}

TEST(PowersOfTen, GreedyTableIsNearestAndDescending) {
    const std::span<const arith::power_of_ten> table = arith::greedy_power_table();
    std::set<int> expected{206, 108, 55};
    for (int power = 1; power <= 27; ++power) {
        expected.insert(power);
    }
    EXPECT_EQ(powers_in(table), expected);
    for (std::size_t index = 0; index < table.size(); ++index) {
        expect_nearest(table[index]);
        if (index > 0) {
            EXPECT_LT(table[index].power, table[index - 1].power);
        }
    }
    // Up to 10^27 the powers are exact: 5^27 fits in 64 bits.
    for (const arith::power_of_ten& entry : table) {
        if (entry.power <= 27) {
            big_unsigned exact = big_unsigned::power(10, static_cast<unsigned>(entry.power));
            big_unsigned held(entry.value.significand);
            const int shift = (entry.value.sign_exponent - 16383) - 63;
            if (shift >= 0) {
                held.shift_left(static_cast<unsigned>(shift));
            } else {
                exact.shift_left(static_cast<unsigned>(-shift));
            }
            EXPECT_EQ(compare(held, exact), 0) << "10^" << entry.power;
        }
    }
}

TEST(PowersOfTen, ScalingPowersAreTheGreedyProducts) {
    // The table built with the program against the greedy products made now
    // by the software product, one rounding per factor. Up to 10^53, and at
    // 10^55, each entry is also the nearest value: up to 10^27 the single
    // factor is exact, up to 10^53 the product of the exact 10^27 and one
    // more exact factor is rounded once, and 10^55 is a factor of its own
    // (10^54 takes three factors, 10^27 * 10^26 * 10^1, and two roundings).
    const std::span<const arith::extended> table = arith::scaling_powers();
    ASSERT_EQ(table.size(), 400u);
    EXPECT_EQ(table[0], (arith::extended{1ull << 63, 0x3FFF}));
    for (std::size_t m = 0; m < table.size(); ++m) {
        arith::extended product{1ull << 63, 0x3FFF};
        unsigned flags = 0;
        int rest = static_cast<int>(m);
        for (const arith::power_of_ten& entry : arith::greedy_power_table()) {
            if (entry.power <= rest) {
                product = arith::extended_multiply(product, entry.value, flags);
                rest -= entry.power;
            }
        }
        ASSERT_EQ(rest, 0) << m;
        EXPECT_EQ(table[m].significand, product.significand) << "10^" << m;
        EXPECT_EQ(table[m].sign_exponent, product.sign_exponent) << "10^" << m;
        if ((m >= 1 && m <= 53) || m == 55) {
            const auto exact =
                arith::test_support::nearest_extended_power_of_ten(static_cast<int>(m));
            EXPECT_EQ(table[m].significand, exact.significand) << "10^" << m;
            EXPECT_EQ(table[m].sign_exponent, exact.sign_exponent) << "10^" << m;
        }
    }
}

TEST(PowersOfTen, OneTenthAndLog10Of2) {
    const arith::extended tenth = arith::nearest_one_tenth();
    const auto exact_tenth =
        arith::test_support::nearest_extended(big_unsigned(1), big_unsigned(10));
    EXPECT_EQ(tenth.significand, exact_tenth.significand);
    EXPECT_EQ(tenth.sign_exponent, exact_tenth.sign_exponent);

    // The constant is the extended value nearest the 20-place decimal.
    const arith::extended log2 = arith::nearest_log10_of_2();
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
