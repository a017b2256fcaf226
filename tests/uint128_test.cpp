// The 128-bit type of two halves: exact results for the operations the
// arithmetic and the conversion use, from a table of values worked out by
// hand, and, where the compiler has its own 128-bit integer, the same
// results as it over seeded operands near the carries and the shift edges.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "realops/uint128.hpp"

namespace arith {
namespace {

constexpr std::uint64_t ones = ~0ull;

::testing::AssertionResult same(uint128_pair got, uint128_pair want) {
    if (got == want) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << std::hex << "got " << got.high() << ':' << got.low()
                                         << ", want " << want.high() << ':' << want.low();
}

TEST(Uint128Pair, ArithmeticCarriesAcrossTheHalves) {
    struct binary_case {
        char op;
        uint128_pair a;
        uint128_pair b;
        uint128_pair want;
    };
    const binary_case cases[] = {
        {'+', {0, ones}, {0, 1}, {1, 0}},
        {'+', {ones, ones}, {0, 1}, {0, 0}}, // wraps modulo 2^128
        {'+', {1, 0x8000000000000000}, {2, 0x8000000000000000}, {4, 0}},
        {'-', {1, 0}, {0, 1}, {0, ones}},
        {'-', {0, 0}, {0, 1}, {ones, ones}},
        {'-', {5, 3}, {2, 7}, {2, 0xFFFFFFFFFFFFFFFC}},
        // 64 x 64: every partial product and the middle column's carries.
        {'*', {0, ones}, {0, ones}, {0xFFFFFFFFFFFFFFFE, 1}},
        {'*', {0, 0xFFFFFFFF}, {0, 0xFFFFFFFF}, {0, 0xFFFFFFFE00000001}},
        {'*', {0, 0x100000000}, {0, 0x100000000}, {1, 0}},
        {'*', {0, 0x8000000000000000}, {0, 2}, {1, 0}},
        {'*',
         {0, 0x123456789ABCDEF0},
         {0, 0x0FEDCBA987654321},
         {0x0121FA00AD77D742, 0x2236D88FE5618CF0}},
        // 10^16 times a digit fraction, as the conversion forms it.
        {'*', {0, 0xF000000000000000}, {0, 10000000000000000}, {0x00214E8348C4F000, 0}},
        // The low 128 bits when a high half takes part.
        {'*', {1, 1}, {0, 3}, {3, 3}},
        {'*', {ones, ones}, {ones, ones}, {0, 1}},
        {'|', {0xF0, 0x0F}, {0x0F, 0xF0}, {0xFF, 0xFF}},
        {'&', {0xF0, 0xFF}, {0x3C, 0x0F}, {0x30, 0x0F}},
    };
    for (const binary_case& c : cases) {
        uint128_pair got;
        switch (c.op) {
        case '+':
            got = c.a + c.b;
            break;
        case '-':
            got = c.a - c.b;
            break;
        case '*':
            got = c.a * c.b;
            break;
        case '|':
            got = c.a | c.b;
            break;
        default:
            got = c.a & c.b;
            break;
        }
        EXPECT_TRUE(same(got, c.want)) << c.op << ' ' << std::hex << c.a.high() << ':' << c.a.low()
                                       << ", " << c.b.high() << ':' << c.b.low();
    }
}

TEST(Uint128Pair, ShiftsFromZeroTo127) {
    const uint128_pair x{0xF123456789ABCDEF, 0xFEDCBA987654321F};
    struct shift_case {
        int count;
        uint128_pair left;
        uint128_pair right;
    };
    const shift_case cases[] = {
        {0, x, x},
        {1, {0xE2468ACF13579BDF, 0xFDB97530ECA8643E}, {0x7891A2B3C4D5E6F7, 0xFF6E5D4C3B2A190F}},
        {4, {0x123456789ABCDEFF, 0xEDCBA987654321F0}, {0x0F123456789ABCDE, 0xFFEDCBA987654321}},
        {63, {0xFF6E5D4C3B2A190F, 0x8000000000000000}, {0x1, 0xE2468ACF13579BDF}},
        {64, {0xFEDCBA987654321F, 0}, {0, 0xF123456789ABCDEF}},
        {65, {0xFDB97530ECA8643E, 0}, {0, 0x7891A2B3C4D5E6F7}},
        {100, {0x654321F000000000, 0}, {0, 0x000000000F123456}},
        {124, {0xF000000000000000, 0}, {0, 0xF}},
        {127, {0x8000000000000000, 0}, {0, 0x1}},
    };
    for (const shift_case& c : cases) {
        EXPECT_TRUE(same(x << c.count, c.left)) << "<< " << c.count;
        EXPECT_TRUE(same(x >> c.count, c.right)) << ">> " << c.count;
        uint128_pair y = x;
        y <<= c.count;
        EXPECT_TRUE(same(y, c.left)) << "<<= " << c.count;
        y = x;
        y >>= c.count;
        EXPECT_TRUE(same(y, c.right)) << ">>= " << c.count;
    }
}

TEST(Uint128Pair, DivisionByA64BitValue) {
    struct division_case {
        uint128_pair n;
        std::uint64_t d;
        uint128_pair quotient;
        std::uint64_t remainder;
    };
    const division_case cases[] = {
        // A quotient wider than 64 bits, as the extended division forms it.
        {{0xC000000000000000, 0}, 0x8000000000000000, {1, 0x8000000000000000}, 0},
        {{0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF}, 3, {0x5555555555555555, 0x5555555555555555}, 0},
        {{0x123456789ABCDEF0, 0x1111}, 0x100000000, {0x12345678, 0x9ABCDEF000000000}, 0x1111},
        // Remainders with the top bit set: the carry out of the shifted remainder.
        {{0x8000000000000000, 0x3039}, ones, {0, 0x8000000000000000}, 0x8000000000003039},
        {{0x8000000000000000, 0}, 0x8000000000000001, {0, 0xFFFFFFFFFFFFFFFE}, 2},
        {{0xFFFFFFFFFFFFFFFE, ones}, ones, {0, ones}, 0xFFFFFFFFFFFFFFFE},
        {{0, 7}, 9, {0, 0}, 7},
        // Quotient digits whose first estimate, from the divisor's top 32
        // bits alone, is too large and must be brought down; divisors with
        // their top bit set and below 2^33 (shifted 31 bits).
        {{0x80000000FFFFFFFE, ones}, 0x80000000FFFFFFFF, {0, ones}, 0x80000000FFFFFFFE},
        {{0x7FFFFFFF00000000, 0}, 0x80000000FFFFFFFF, {0, 0xFFFFFFFC00000009}, 0x7FFFFFF300000009},
        {{0x0000000100000000, 0x123}, 0x00000001FFFFFFFF, {0, 0x8000000040000000}, 0x40000123},
        {{0xFFFFFFFF00000000, 0xFFFFFFFF}, 0xFFFFFFFF00000001, {0, ones}, 0},
    };
    for (const division_case& c : cases) {
        EXPECT_TRUE(same(c.n / c.d, c.quotient))
            << std::hex << c.n.high() << ':' << c.n.low() << " / " << c.d;
        EXPECT_TRUE(same(c.n % c.d, uint128_pair{c.remainder}))
            << std::hex << c.n.high() << ':' << c.n.low() << " % " << c.d;
        std::uint64_t remainder = 0;
        EXPECT_TRUE(same(divide_with_remainder(c.n, c.d, remainder), c.quotient));
        EXPECT_EQ(remainder, c.remainder) << std::hex << c.n.high() << ':' << c.n.low();
    }
}

TEST(Uint128Pair, ComparesAndConvertsLikeAnInteger) {
    EXPECT_TRUE(uint128_pair(1, 0) > uint128_pair(0, ones));
    EXPECT_TRUE(uint128_pair(0, 5) < uint128_pair(0, 6));
    EXPECT_FALSE(uint128_pair(2, 5) < uint128_pair(1, 6));
    EXPECT_TRUE(uint128_pair(3, 4) == uint128_pair(3, 4));
    EXPECT_TRUE(uint128_pair(3, 4) != uint128_pair(4, 4));
    EXPECT_TRUE(uint128_pair(1, 0) != 0);
    EXPECT_EQ(static_cast<std::uint64_t>(uint128_pair(0xAB, 0xCD)), 0xCDu);
    EXPECT_FALSE(static_cast<bool>(uint128_pair{}));
    EXPECT_TRUE(static_cast<bool>(uint128_pair(1, 0)));
    EXPECT_TRUE(same(~uint128_pair(0xF0, 0x0F), {~0xF0ull, ~0x0Full}));
    // The constant of the conversion's rounding bias is formed at compile time.
    constexpr uint128_pair bias = uint128_pair{922} << 60;
    static_assert(bias.high() == 0x39 && bias.low() == 0xA000000000000000);
}

#ifdef __SIZEOF_INT128__
__extension__ typedef unsigned __int128 native_uint128;

uint128_pair from_native(native_uint128 v) {
    return {static_cast<std::uint64_t>(v >> 64), static_cast<std::uint64_t>(v)};
}

// Operands whose halves sit next to the carries: all ones, a single bit,
// small values, or random.
std::uint64_t edge_half(std::mt19937_64& rng) {
    switch (rng() % 6) {
    case 0:
        return ones - rng() % 4;
    case 1:
        return 1ull << (rng() % 64);
    case 2:
        return rng() % 4;
    case 3:
        return 0xFFFFFFFFull + rng() % 3 - 1;
    default:
        return rng();
    }
}

TEST(Uint128Pair, SameAsTheNativeTypeOnSeededOperands) {
    std::mt19937_64 rng(0x5EED128);
    int mismatches = 0;
    for (int i = 0; i < 200000 && mismatches < 10; ++i) {
        const uint128_pair a{edge_half(rng), edge_half(rng)};
        const uint128_pair b{edge_half(rng), edge_half(rng)};
        const native_uint128 na = static_cast<native_uint128>(a.high()) << 64 | a.low();
        const native_uint128 nb = static_cast<native_uint128>(b.high()) << 64 | b.low();
        const int count = static_cast<int>(rng() % 128);
        const std::uint64_t d = b.low() != 0 ? b.low() : 1;
        const bool all_same = a + b == from_native(na + nb) && a - b == from_native(na - nb) &&
                              a * b == from_native(na * nb) &&
                              a * uint128_pair{b.low()} == from_native(na * b.low()) &&
                              a / d == from_native(na / d) && a % d == from_native(na % d) &&
                              (a << count) == from_native(na << count) &&
                              (a >> count) == from_native(na >> count) && (a < b) == (na < nb);
        if (!all_same) {
            ++mismatches;
            ADD_FAILURE() << std::hex << a.high() << ':' << a.low() << ", " << b.high() << ':'
                          << b.low() << ", shift " << std::dec << count;
        }
    }
}
#endif

} // namespace
} // namespace arith
