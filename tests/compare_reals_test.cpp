// The comparison of two stored Reals, step by step.
#include <gtest/gtest.h>

#include <cstdint>

#include "realops/real.hpp"

namespace arith {
namespace {

// Both operands are raw single-precision patterns, not float literals, so that the sign of a zero,
// a subnormal or one unit in the last place reaches the comparison exactly. The expected order
// describes left relative to right.
struct order_case {
    std::uint32_t left;
    std::uint32_t right;
    real_order expected;
};

constexpr std::uint32_t plus_zero = 0x00000000;
constexpr std::uint32_t minus_zero = 0x80000000;
constexpr std::uint32_t smallest_subnormal = 0x00000001;
constexpr std::uint32_t largest_subnormal = 0x007FFFFF;
constexpr std::uint32_t smallest_normal = 0x00800000;
constexpr std::uint32_t largest_normal = 0x7F7FFFFF;
constexpr std::uint32_t plus_infinity = 0x7F800000;
constexpr std::uint32_t minus_infinity = 0xFF800000;
// The three NaNs differ in sign and in the top fraction bit: quiet_nan and indefinite have it set,
// signaling_nan has it clear and keeps a non-zero fraction, without which it would be
// plus_infinity.
constexpr std::uint32_t quiet_nan = 0x7FC00000;
constexpr std::uint32_t indefinite = 0xFFC00000;
constexpr std::uint32_t signaling_nan = 0x7F800001;

// Below zero the patterns run against the numbers: 0xC0400000 is the larger unsigned value yet
// stands for -3, which is less than -2. Comparing the raw patterns as integers would fail such
// rows.
const order_case finite_cases[] = {
    {plus_zero, minus_zero, real_order::equal},
    {minus_zero, plus_zero, real_order::equal},
    {minus_zero, smallest_subnormal, real_order::less},
    {plus_zero, smallest_subnormal | 0x80000000u, real_order::greater},
    {smallest_subnormal, minus_zero, real_order::greater},
    {0xC0400000, 0xC0000000, real_order::less},    // -3 against -2
    {0xC0000000, 0xC0400000, real_order::greater}, // -2 against -3
    {smallest_subnormal, largest_subnormal, real_order::less},
    {largest_subnormal | 0x80000000u, smallest_subnormal | 0x80000000u, real_order::less},
    {largest_subnormal, smallest_normal, real_order::less},
    {0x40900000, 0x40900000, real_order::equal},   // 4.5 against itself
    {0x40900001, 0x40900000, real_order::greater}, // one unit above
    {0x410E6666, 0x41100000, real_order::less},    // 8.9 against 9
    {0x41100000, 0x4111999A, real_order::less},    // 9 against 9.1
    {0x3F800000, 0xBF800000, real_order::greater}, // 1 against -1
    {largest_normal, 0x3F800000, real_order::greater},
};

TEST(CompareReals, FiniteOperandsFollowTheNumericOrderWithZerosEqual) {
    for (const order_case& c : finite_cases) {
        EXPECT_EQ(order_reals(Real{c.left}, Real{c.right}, arith_control), c.expected)
            << std::hex << c.left << " against " << c.right;
        // The pure order and the self-test's comparison agree where it returns.
        EXPECT_EQ(compare_reals(Real{c.left}, Real{c.right}), c.expected);
    }
}

TEST(CompareReals, NaNOnEitherSideIsUnorderedEvenAgainstItself) {
    for (const std::uint32_t nan : {quiet_nan, indefinite, signaling_nan, 0xFFFFFFFFu}) {
        // A NaN must give the same answer under both control words, so its detection cannot hang
        // on the run's own setting.
        for (const std::uint16_t control : {arith_control, std::uint16_t{0x0332}}) {
            EXPECT_EQ(order_reals(Real{nan}, Real{nan}, control), real_order::unordered);
            EXPECT_EQ(order_reals(Real{nan}, Real{0x3F800000}, control), real_order::unordered);
            EXPECT_EQ(order_reals(Real{plus_zero}, Real{nan}, control), real_order::unordered);
            EXPECT_EQ(order_reals(Real{nan}, Real{plus_infinity}, control), real_order::unordered);
        }
    }
}

TEST(CompareReals, InfinitiesAreUnorderedUnderTheRunsProjectiveSetting) {
    for (const std::uint32_t inf : {plus_infinity, minus_infinity}) {
        // The patterns on both sides are identical here and still unordered, so a shortcut that
        // calls equal patterns equal would break this line.
        EXPECT_EQ(order_reals(Real{inf}, Real{inf}, arith_control), real_order::unordered);
        EXPECT_EQ(order_reals(Real{inf}, Real{0x3F800000}, arith_control), real_order::unordered);
        EXPECT_EQ(order_reals(Real{plus_zero}, Real{inf}, arith_control), real_order::unordered);
    }
}

TEST(CompareReals, InfinitiesAreTheExtremesUnderAffineClosure) {
    // Clearing this one setting leaves the rest of arith_control alone, so the changed answers
    // below come from the infinity control only.
    const std::uint16_t affine = arith_control & ~control_bits::infinity_control;
    // largest_normal is the closest finite neighbour, one pattern below plus_infinity (0x7F7FFFFF
    // + 1 = 0x7F800000), which makes this the tightest finite case.
    EXPECT_EQ(order_reals(Real{plus_infinity}, Real{largest_normal}, affine), real_order::greater);
    EXPECT_EQ(order_reals(Real{minus_infinity}, Real{largest_normal | 0x80000000u}, affine),
              real_order::less);
    EXPECT_EQ(order_reals(Real{plus_infinity}, Real{plus_infinity}, affine), real_order::equal);
    EXPECT_EQ(order_reals(Real{minus_infinity}, Real{plus_infinity}, affine), real_order::less);
}

} // namespace
} // namespace arith
