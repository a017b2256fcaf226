// The software extended arithmetic, case by case from bit patterns. Every
// expected pattern and flag set below is worked out by hand from the value
// each pattern encodes; the comment of a case gives that value.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <random>
#include <vector>

#include "realops/engine.hpp"
#include "realops/extended.hpp"
#include "support/conditions.hpp"
#include "support/extended_order.hpp"
#include "support/extended_print.hpp"

namespace arith {
namespace {

using test_support::extended_compare;
using test_support::extended_is_infinity;
using test_support::extended_is_nan;
using test_support::extended_is_zero;
using test_support::extended_to_u64;
using test_support::flags_text;

using namespace test_support::conditions;

// The arguments run in reading order, sign and exponent first, while the aggregate stores the
// significand first, hence the swap. The low 15 bits of sign_exponent are the exponent biased by
// 0x3FFF, bit 15 is the sign, and the significand has its integer bit explicit in bit 63. So
// ext(0x4001, 0x9000000000000000) is 1.001b * 2^2 = 4.5.
constexpr extended ext(std::uint16_t sign_exponent, std::uint64_t significand) {
    return extended{significand, sign_exponent};
}

// As a significand this is 1.0, so with it the exponent field alone fixes the power of two. The
// integer tests also use it as the plain number 2^63.
constexpr std::uint64_t top = 0x8000000000000000ull; // the integer bit alone

constexpr extended plus_zero = ext(0x0000, 0);
constexpr extended minus_zero = ext(0x8000, 0);
constexpr extended one = ext(0x3FFF, top);
constexpr extended minus_one = ext(0xBFFF, top);
constexpr extended two = ext(0x4000, top);
constexpr extended half = ext(0x3FFE, top);
constexpr extended three = ext(0x4000, 0xC000000000000000ull);
constexpr extended one_and_half = ext(0x3FFF, 0xC000000000000000ull);
constexpr extended plus_infinity = ext(0x7FFF, top);
constexpr extended minus_infinity = ext(0xFFFF, top);
// A negative quiet NaN with no payload beneath its quiet bit. The tables expect it wherever an
// operation has no meaningful result, such as 0*inf, and wherever an operand's encoding is not a
// number.
constexpr extended indefinite = ext(0xFFFF, 0xC000000000000000ull);
// The four quiet NaNs that follow differ only in sign and in the last two significand bits, so a
// case can tell exactly which operand was passed through.
constexpr extended quiet_1 = ext(0x7FFF, 0xC000000000000001ull);
constexpr extended quiet_2 = ext(0x7FFF, 0xC000000000000002ull);
constexpr extended minus_quiet_1 = ext(0xFFFF, 0xC000000000000001ull);
constexpr extended minus_quiet_2 = ext(0xFFFF, 0xC000000000000002ull);
// Signaling because bit 62 is clear while the integer bit is set and the rest is not zero.
// Quieting sets bit 62 and keeps the payload: 0x8000000000000003 becomes 0xC000000000000003.
constexpr extended signaling_3 = ext(0x7FFF, 0x8000000000000003ull);
// As it stands this significand is below that of every quiet NaN; once quieted it would be
// 0xFFFFFFFFFFFFFFFF and above quiet_1. It therefore shows whether operands are compared before or
// after quieting: the extended operations must compare first.
constexpr extended signaling_big = ext(0x7FFF, 0xBFFFFFFFFFFFFFFFull); // largest payload
// A nonzero exponent field requires the integer bit. This value and the next two break that rule,
// at an ordinary exponent and at the largest one, and operations must answer them with the
// indefinite and invalid.
constexpr extended unnormal = ext(0x3FFF, 0x4000000000000000ull);      // integer bit clear
constexpr extended pseudo_infinity = ext(0x7FFF, 0);
constexpr extended pseudo_nan = ext(0x7FFF, 0x4000000000000000ull);
// Exponent field 0 has the same scale as field 1, 2^-16382, and only the integer bit is missing.
// The significand here is 0.1b, which gives 2^-16382 / 2 = 2^-16383.
constexpr extended denormal_half_min = ext(0x0000, 0x4000000000000000ull); // 2^-16383
// The same value as smallest_normal in another encoding: the integer bit is set though the
// exponent field is 0. Results must come out with field 1, which is why the tables pair the two.
constexpr extended pseudo_denormal = ext(0x0000, top);                     // 2^-16382
constexpr extended smallest_normal = ext(0x0001, top);                     // 2^-16382
constexpr extended largest_finite = ext(0x7FFE, ~0ull);

// ---------------------------------------------------------------------------
// Widening

struct widen_case {
    // Wide enough for a double pattern, so that one case type serves both widening tables; the
    // Real test narrows it to 32 bits.
    std::uint64_t bits;
    extended expected;
    // The complete set expected, not a minimum: a flag raised beyond these fails the case too.
    unsigned flags;
};

// Widening moves the bias from 127 to 16383 and the 24-bit significand up by 40 bits. For
// 0x40900000 the field is 0x81, so the exponent is 129 - 127 = 2 and the new field 0x4001; the
// significand 0x900000 becomes 0x9000000000000000. Only subnormals raise the denormal flag, and
// only signaling NaNs raise invalid.
const widen_case real_widenings[] = {
    {0x00000000, plus_zero, none},
    {0x80000000, minus_zero, none},
    {0x3F800000, one, none},
    {0x40900000, ext(0x4001, 0x9000000000000000ull), none}, // 4.5 = 1.001b * 2^2
    {0xC0900000, ext(0xC001, 0x9000000000000000ull), none},
    {0x7F7FFFFF, ext(0x407E, 0xFFFFFF0000000000ull), none}, // largest: 24 ones * 2^104
    {0x00800000, ext(0x3F81, top), none},                   // 2^-126
    // Subnormals are normalised: the leading one moves to the integer bit.
    {0x007FFFFF, ext(0x3F80, 0xFFFFFE0000000000ull), den}, // 23 ones, 2^-127 leading
    {0x807FFFFF, ext(0xBF80, 0xFFFFFE0000000000ull), den},
    {0x00000001, ext(0x3F6A, top), den},                   // 2^-149
    {0x00000003, ext(0x3F6B, 0xC000000000000000ull), den}, // 1.1b * 2^-148
    {0x7F800000, plus_infinity, none},
    {0xFF800000, minus_infinity, none},
    // Quiet NaNs keep their payload below the quiet bit; signaling ones are
    // quieted and raise invalid.
    {0x7FC00000, ext(0x7FFF, 0xC000000000000000ull), none},
    {0xFFC00000, indefinite, none},
    {0x7FC00001, ext(0x7FFF, 0xC000010000000000ull), none},
    {0x7FFFFFFF, ext(0x7FFF, 0xFFFFFF0000000000ull), none},
    {0x7F800001, ext(0x7FFF, 0xC000010000000000ull), inv},
    {0xFFBFFFFF, ext(0xFFFF, 0xFFFFFF0000000000ull), inv},
};

TEST(ExtendedWiden, RealIsExactAndQuietsSignalingNaNs) {
    for (const widen_case& c : real_widenings) {
        // Starts empty for each case, so the set compared below comes from this one conversion and
        // not from an earlier row.
        unsigned flags = 0;
        EXPECT_EQ(extended_from_real(static_cast<std::uint32_t>(c.bits), flags), c.expected)
            << std::hex << c.bits;
        // Both sets are turned into text before the comparison, so a failure shows them in that
        // form instead of as bare numbers.
        EXPECT_EQ(flags_text(flags), flags_text(c.flags)) << std::hex << c.bits;
    }
}

// Here the bias moves from 1023 to 16383 and the 53-bit significand goes up by 11 bits, which is
// why the payload bit 1 reappears as 0x800. The smallest subnormal, 2^-1074, gets the field 16383
// - 1074 = 15309 = 0x3BCD.
const widen_case double_widenings[] = {
    {0x3FF0000000000000ull, one, none},
    {0x8000000000000000ull, minus_zero, none},
    {0x0000000000000001ull, ext(0x3BCD, top), den},                   // 2^-1074
    {0x000FFFFFFFFFFFFFull, ext(0x3C00, 0xFFFFFFFFFFFFF000ull), den}, // 52 ones
    {0x7FEFFFFFFFFFFFFFull, ext(0x43FE, 0xFFFFFFFFFFFFF800ull), none},
    {0xFFF0000000000000ull, minus_infinity, none},
    {0x7FF0000000000001ull, ext(0x7FFF, 0xC000000000000800ull), inv},
    {0xFFF8000000000000ull, indefinite, none},
};

TEST(ExtendedWiden, DoubleIsExactAndQuietsSignalingNaNs) {
    for (const widen_case& c : double_widenings) {
        unsigned flags = 0;
        EXPECT_EQ(extended_from_double(c.bits, flags), c.expected) << std::hex << c.bits;
        EXPECT_EQ(flags_text(flags), flags_text(c.flags)) << std::hex << c.bits;
    }
}

// These conversions take no flags argument: 32-bit and 64-bit integers both fit a 64-bit
// significand, so there is nothing to round and nothing to report.
TEST(ExtendedWiden, IntegersAreExact) {
    EXPECT_EQ(extended_from_integer(0), plus_zero);
    EXPECT_EQ(extended_from_integer(1), one);
    EXPECT_EQ(extended_from_integer(-1), minus_one);
    EXPECT_EQ(extended_from_integer(3), three);
    // The 31 ones move up by 33 bits until the leading one is in bit 63, and the exponent is 30:
    // 0x3FFF + 30 = 0x401D.
    EXPECT_EQ(extended_from_integer(INT32_MAX), ext(0x401D, 0xFFFFFFFE00000000ull)); // 31 ones
    // The magnitude 2^31 has no positive counterpart in 32 bits, so a conversion that negates
    // within the Integer's own type would overflow here.
    EXPECT_EQ(extended_from_integer(INT32_MIN), ext(0xC01E, top));                   // -2^31
    EXPECT_EQ(extended_from_u64(0), plus_zero);
    EXPECT_EQ(extended_from_u64(1), one);
    // With exponent 63, field 0x403E, the significand is the integer itself. Bit 63 must count as
    // magnitude and not as a sign.
    EXPECT_EQ(extended_from_u64(top), ext(0x403E, top));
    EXPECT_EQ(extended_from_u64(~0ull), ext(0x403E, ~0ull));
}

// ---------------------------------------------------------------------------
// The store into a Real

struct store_case {
    extended value;
    std::uint32_t expected;
    unsigned flags;
    const char* what;
};

// Tininess is decided by rounding to 24 bits as if the exponent had no lower limit.
// 0xFFFFFF8000000000 at field 0x3F80 rounds that way to 2^-126, so it is not tiny;
// 0xFFFFFF7FFFFFFFFF stays at 24 ones below 2^-126, so it is, although the subnormal store then
// rounds it up to the same 0x00800000. Underflow needs a result both tiny and inexact. An extended
// denormal raises no denormal flag when stored, unlike when it is an operand.
const store_case stores[] = {
    {one, 0x3F800000, none, "1"},
    {ext(0x4002, 0x9000000000000000ull), 0x41100000, none, "9"},
    {minus_zero, 0x80000000, none, "-0"},
    {minus_infinity, 0xFF800000, none, "-inf"},
    // Rounding at 24 bits: the 40 dropped bits against half a unit.
    {ext(0x3FFF, 0x8000008000000000ull), 0x3F800000, inx, "1 + 2^-24: tie, even kept"},
    {ext(0x3FFF, 0x8000018000000000ull), 0x3F800002, inx, "1 + 3*2^-24: tie, odd rounds up"},
    {ext(0x3FFF, 0x8000008000000001ull), 0x3F800001, inx, "just above the tie"},
    {ext(0x3FFF, 0x8000007FFFFFFFFFull), 0x3F800000, inx, "just below the tie"},
    {ext(0x3FFF, 0xFFFFFF8000000000ull), 0x40000000, inx, "2 - 2^-24: carries into the exponent"},
    // Overflow: the largest Real plus half a unit already rounds to 2^128.
    {ext(0x407E, 0xFFFFFF8000000000ull), 0x7F800000, ovf | inx, "largest + half unit"},
    {ext(0x407E, 0xFFFFFF7FFFFFFFFFull), 0x7F7FFFFF, inx, "just below that"},
    {ext(0x407F, top), 0x7F800000, ovf | inx, "2^128"},
    {ext(0xC07F, top), 0xFF800000, ovf | inx, "-2^128"},
    {largest_finite, 0x7F800000, ovf | inx, "largest extended"},
    // The bottom of the range. Tininess is judged after rounding.
    {ext(0x3F81, top), 0x00800000, none, "2^-126 exactly"},
    {ext(0x3F80, 0xFFFFFF8000000000ull), 0x00800000, inx, "2^-126 - 2^-151: rounds to normal"},
    {ext(0x3F80, 0xFFFFFF7FFFFFFFFFull), 0x00800000, unf | inx, "slightly less: tiny"},
    {ext(0x3F80, 0xFFFFFE0000000000ull), 0x007FFFFF, none, "largest subnormal, exact"},
    {ext(0x3F6A, top), 0x00000001, none, "2^-149, exact: no underflow"},
    {ext(0x3F6A, 0xC000000000000000ull), 0x00000002, unf | inx, "1.5 units: tie, to even 2"},
    {ext(0x3F6B, 0xA000000000000000ull), 0x00000002, unf | inx, "2.5 units: tie, to even 2"},
    {ext(0x3F69, top), 0x00000000, unf | inx, "half a unit: tie, to even 0"},
    {ext(0xBF69, top), 0x80000000, unf | inx, "minus half a unit: -0"},
    {ext(0x3F69, 0x8000000000000001ull), 0x00000001, unf | inx, "above half a unit"},
    {ext(0x3F69, 0xC000000000000000ull), 0x00000001, unf | inx, "0.75 units"},
    {smallest_normal, 0x00000000, unf | inx, "2^-16382"},
    {denormal_half_min, 0x00000000, unf | inx, "an extended denormal"},
    {ext(0x8000, 1), 0x80000000, unf | inx, "the smallest negative extended denormal"},
    // NaNs keep the top 23 payload bits and are quiet.
    {ext(0x7FFF, 0xC000010000000000ull), 0x7FC00001, none, "quiet NaN"},
    {ext(0x7FFF, 0xC00000FFFFFFFFFFull), 0x7FC00000, none, "payload below 23 bits lost"},
    {indefinite, 0xFFC00000, none, "indefinite"},
    {ext(0x7FFF, 0x8000000000000001ull), 0x7FC00000, inv, "signaling NaN"},
    {ext(0xFFFF, 0xA5A5A5A5A5A5A5A5ull), 0xFFE5A5A5, inv, "signaling NaN with payload"},
    // Encodings that are not numbers store the indefinite.
    {unnormal, 0xFFC00000, inv, "unnormal"},
    {pseudo_infinity, 0xFFC00000, inv, "pseudo-infinity"},
    {pseudo_nan, 0xFFC00000, inv, "pseudo-NaN"},
};

TEST(ExtendedStore, RoundsToNearestEvenWithOverflowAndUnderflow) {
    for (const store_case& c : stores) {
        unsigned flags = 0;
        // The stored pattern is compared as an integer, so the sign of a zero and the payload of a
        // NaN count, which a floating-point comparison would miss.
        EXPECT_EQ(extended_to_real(c.value, flags), c.expected) << c.what;
        EXPECT_EQ(flags_text(flags), flags_text(c.flags)) << c.what;
    }
}

// ---------------------------------------------------------------------------
// The three operations on extended values

struct binary_case {
    // The left operand, and so the dividend when the table is run through the division.
    extended a;
    extended b;
    extended expected;
    unsigned flags;
    const char* what;
};

// Runs a half-open range of cases through one operation. The pointer pair accepts tables of
// different lengths, and the function pointer lets the multiply, divide and add tests share the
// loop; an operation has to add its flags to the set passed by reference.
void check_operation(const binary_case* begin, const binary_case* end,
                     extended (*operation)(extended, extended, unsigned&)) {
    for (const binary_case* c = begin; c != end; ++c) {
        // A fresh set for each case, so that a flag left by one row cannot hide its absence in the
        // next.
        unsigned flags = 0;
        EXPECT_EQ(operation(c->a, c->b, flags), c->expected) << c->what;
        EXPECT_EQ(flags_text(flags), flags_text(c->flags)) << c->what;
    }
}

// The NaN rules hold for every operation alike.
const binary_case nan_cases[] = {
    {quiet_1, quiet_2, quiet_2, none, "larger significand wins"},
    {quiet_2, quiet_1, quiet_2, none, "in either order"},
    {minus_quiet_1, quiet_2, quiet_2, none, "whatever the signs"},
    {quiet_1, minus_quiet_2, minus_quiet_2, none, "the negative one when larger"},
    {quiet_1, minus_quiet_1, quiet_1, none, "equal significands: the positive one"},
    {minus_quiet_1, quiet_1, quiet_1, none, "in either order"},
    {minus_quiet_1, minus_quiet_1, minus_quiet_1, none, "both negative"},
    {signaling_3, one, ext(0x7FFF, 0xC000000000000003ull), inv, "signaling is quieted"},
    {one, signaling_3, ext(0x7FFF, 0xC000000000000003ull), inv, "on either side"},
    {signaling_big, quiet_1, quiet_1, inv, "quiet beats a signaling with a larger payload"},
    {signaling_3, ext(0xFFFF, 0x8000000000000003ull), ext(0x7FFF, 0xC000000000000003ull), inv,
     "two signaling, equal: the positive one"},
    {minus_quiet_1, one, minus_quiet_1, none, "a NaN and a number"},
    {plus_infinity, quiet_1, quiet_1, none, "a NaN and an infinity"},
    {plus_zero, quiet_1, quiet_1, none, "a NaN and zero"},
    {unnormal, one, indefinite, inv, "unnormal"},
    {quiet_1, unnormal, indefinite, inv, "unnormal beats a NaN"},
    {pseudo_nan, one, indefinite, inv, "pseudo-NaN"},
    {one, pseudo_infinity, indefinite, inv, "pseudo-infinity"},
};

// One table can serve all three operations because each row has a NaN or an invalid encoding among
// its operands, which settles the result before any arithmetic. The rows fix an order: an invalid
// encoding beats everything, then the larger significand wins as encoded, then the positive sign,
// and the chosen NaN is quieted last.
TEST(ExtendedNaN, PropagationIsTheSameInEveryOperation) {
    check_operation(std::begin(nan_cases), std::end(nan_cases), extended_multiply);
    check_operation(std::begin(nan_cases), std::end(nan_cases), extended_divide);
    check_operation(std::begin(nan_cases), std::end(nan_cases), extended_add);
}

// The sign is the exclusive or of the operands' signs, for zeros and infinities too. A denormal
// operand raises its flag even when the other one is infinite. Below the normals, rounding happens
// at the denormal's last bit: 0x8000000000000001 at field 1, halved, is 0x4000000000000000 and a
// half unit, a tie that goes to the even 0x4000000000000000.
const binary_case products[] = {
    {two, ext(0x4001, 0x9000000000000000ull), ext(0x4002, 0x9000000000000000ull), none, "2*4.5"},
    {ext(0xC000, top), three, ext(0xC001, 0xC000000000000000ull), none, "-2*3 = -6"},
    {plus_zero, ext(0xC000, 0xC000000000000000ull), minus_zero, none, "0*-3 = -0"},
    {minus_zero, minus_zero, plus_zero, none, "-0*-0 = +0"},
    {plus_infinity, ext(0xC000, top), minus_infinity, none, "inf*-2"},
    {plus_zero, plus_infinity, indefinite, inv, "0*inf"},
    {minus_infinity, minus_zero, indefinite, inv, "-inf*-0"},
    // Ties at 64 bits: 1.5*(1 + 2^-63) = 1.5 + 1.5 units, odd, up;
    // 1.5*(1 + 3*2^-63) = 1.5 + 4.5 units, even, kept.
    {one_and_half, ext(0x3FFF, 0x8000000000000001ull), ext(0x3FFF, 0xC000000000000002ull), inx,
     "tie, odd rounds up"},
    {one_and_half, ext(0x3FFF, 0x8000000000000003ull), ext(0x3FFF, 0xC000000000000004ull), inx,
     "tie, even kept"},
    // (1 + 2^-32)^2 = 1 + 2^-31 + 2^-64: the last term is half a unit.
    {ext(0x3FFF, 0x8000000080000000ull), ext(0x3FFF, 0x8000000080000000ull),
     ext(0x3FFF, 0x8000000100000000ull), inx, "square, tie, even kept"},
    // (2 - 2^-63)^2 = 4 - 2^-61 + 2^-126: top 64 bits 0xFF..FE, rest tiny.
    {ext(0x3FFF, ~0ull), ext(0x3FFF, ~0ull), ext(0x4000, 0xFFFFFFFFFFFFFFFEull), inx,
     "largest significands"},
    {ext(0x7FFE, top), two, plus_infinity, ovf | inx, "2^16383 * 2 overflows"},
    {largest_finite, ext(0xBFFF, top), ext(0xFFFE, ~0ull), none, "largest * -1"},
    // Below the normal range the result is a denormal.
    {smallest_normal, half, denormal_half_min, none, "2^-16382 / 2 exact: no underflow"},
    {ext(0x0001, 0x8000000000000001ull), half, denormal_half_min, unf | inx,
     "2^-16383 + 2^-16446: tie, to even"},
    {ext(0x0001, 0x8000000000000003ull), half, ext(0x0000, 0x4000000000000002ull), unf | inx,
     "tie, odd rounds up"},
    // (2^64 - 2)(2^63 + 1) = 2^127 - 2: the product is 2^-16382 (1 - 2^-126).
    // Rounded to 64 bits with an unbounded exponent it is 2^-16382, so it is
    // not tiny: no underflow, though it is rounded up from below the normals.
    {ext(0x3FFE, 0xFFFFFFFFFFFFFFFEull), ext(0x0001, 0x8000000000000001ull), smallest_normal, inx,
     "just below 2^-16382, not tiny after rounding"},
    {ext(0x3FFE, 0xFFFFFFFFFFFFFFFEull), ext(0x0001, 0x8000000000000000ull),
     ext(0x0000, 0x7FFFFFFFFFFFFFFFull), none, "2^-16382 (1 - 2^-63): an exact denormal"},
    {denormal_half_min, one, denormal_half_min, den, "a denormal operand stays"},
    {pseudo_denormal, one, smallest_normal, den, "a pseudo-denormal becomes normal"},
    {ext(0x0000, 1), ext(0x0000, 1), plus_zero, den | unf | inx, "two smallest denormals"},
    {denormal_half_min, plus_infinity, plus_infinity, den, "denormal * inf"},
};

TEST(ExtendedMultiply, RoundsTheExactProductTo64Bits) {
    check_operation(std::begin(products), std::end(products), extended_multiply);
}

// The special cases have an order of their own. Infinity over zero is an exact infinity and raises
// nothing, zero over zero is invalid, and only a finite nonzero dividend over zero raises division
// by zero. That flag then stands alone: a denormal dividend does not add the denormal flag, though
// it does in every other row here that has a denormal operand.
const binary_case quotients[] = {
    {ext(0x4002, 0x9000000000000000ull), three, three, none, "9/3"},
    // 1/3 = 1.0101...b * 2^-2: 64 bits 0xAA..AA, then 0.66 of a unit.
    {one, three, ext(0x3FFD, 0xAAAAAAAAAAAAAAABull), inx, "1/3"},
    {two, three, ext(0x3FFE, 0xAAAAAAAAAAAAAAABull), inx, "2/3"},
    // 2/(2 - 2^-63) = 1 + 2^-64 + 2^-127 + ...: just above half a unit.
    {two, ext(0x3FFF, ~0ull), ext(0x3FFF, 0x8000000000000001ull), inx, "2/(2 - 2^-63)"},
    // (2 - 2^-63)/2 is exact.
    {ext(0x4000, ~0ull), two, ext(0x3FFF, ~0ull), none, "exact halving"},
    {ext(0xC001, 0x9000000000000000ull), minus_one, ext(0x4001, 0x9000000000000000ull), none,
     "-4.5/-1"},
    {one, plus_zero, plus_infinity, zdiv, "1/0"},
    {minus_one, plus_zero, minus_infinity, zdiv, "-1/0"},
    {one, minus_zero, minus_infinity, zdiv, "1/-0"},
    {plus_zero, plus_zero, indefinite, inv, "0/0"},
    {plus_infinity, minus_infinity, indefinite, inv, "inf/-inf"},
    {plus_infinity, plus_zero, plus_infinity, none, "inf/0 is no division by zero"},
    {plus_zero, plus_infinity, plus_zero, none, "0/inf"},
    {minus_one, plus_infinity, minus_zero, none, "-1/inf"},
    {minus_zero, three, minus_zero, none, "-0/3"},
    {ext(0x7FFE, top), half, plus_infinity, ovf | inx, "2^16383 / 0.5 overflows"},
    {smallest_normal, two, denormal_half_min, none, "2^-16382 / 2"},
    {smallest_normal, three, ext(0x0000, 0x2AAAAAAAAAAAAAABull), unf | inx,
     "2^-16382 / 3: 0.0101...b, 0.66 of a unit rounds up"},
    {denormal_half_min, half, smallest_normal, den, "denormal / 0.5"},
    {denormal_half_min, minus_zero, minus_infinity, zdiv, "denormal / -0: division by zero alone"},
    {minus_zero, denormal_half_min, minus_zero, den, "-0 / denormal"},
    {denormal_half_min, plus_infinity, plus_zero, den, "denormal / inf"},
};

TEST(ExtendedDivide, RoundsTheExactQuotientTo64Bits) {
    check_operation(std::begin(quotients), std::end(quotients), extended_divide);
}

// Exact cancellation gives +0, and only -0 + -0 keeps the minus sign. Just below 1 the unit is
// 2^-64, half of what it is above, so 1 - 2^-64 is exact while 1 - 2^-65 is a tie. An operand as
// far down as 2^-200 leaves no bit in the result but must still raise inexact. No row expects
// underflow: a sum of two extended values that lands among the denormals is a multiple of their
// unit, and so exact.
const binary_case sums[] = {
    {two, ext(0x4001, 0x9000000000000000ull), ext(0x4001, 0xD000000000000000ull), none,
     "2+4.5 = 6.5"},
    {one, minus_one, plus_zero, none, "1-1 = +0"},
    {minus_one, one, plus_zero, none, "-1+1 = +0"},
    {minus_zero, minus_zero, minus_zero, none, "-0 + -0"},
    {plus_zero, minus_zero, plus_zero, none, "+0 + -0"},
    {minus_zero, three, three, none, "-0 + 3"},
    {plus_infinity, minus_infinity, indefinite, inv, "inf - inf"},
    {plus_infinity, plus_infinity, plus_infinity, none, "inf + inf"},
    {minus_infinity, largest_finite, minus_infinity, none, "-inf + largest"},
    // Ties at 64 bits: 2^-64 is half a unit of 1.
    {one, ext(0x3FBF, top), one, inx, "1 + 2^-64: tie, even kept"},
    {ext(0x3FFF, 0x8000000000000001ull), ext(0x3FBF, top), ext(0x3FFF, 0x8000000000000002ull), inx,
     "1 + 2^-63 + 2^-64: tie, odd rounds up"},
    {one, ext(0x3FBF, 0xC000000000000000ull), ext(0x3FFF, 0x8000000000000001ull), inx,
     "1 + 0.75 unit"},
    {one, ext(0x3F37, top), one, inx, "1 + 2^-200"},
    // Subtraction: the result moves up to the integer bit.
    {one, ext(0xBFBF, top), ext(0x3FFE, ~0ull), none, "1 - 2^-64 exact"},
    {one, ext(0xBFBE, top), one, inx, "1 - 2^-65: tie between odd 0xFF..FF and 1, to 1"},
    {one, ext(0xBFBD, top), one, inx, "1 - 2^-66"},
    {one, ext(0xBF37, top), one, inx, "1 - 2^-200"},
    {ext(0x3FFF, 0x8000000000000001ull), ext(0xBFFF, top), ext(0x3FC0, top), none,
     "(1 + 2^-63) - 1 = 2^-63"},
    {three, ext(0xBFFF, 0xC000000000000001ull), ext(0x3FFF, 0xBFFFFFFFFFFFFFFFull), none,
     "3 - (1.5 + 2^-63) = 1.5 - 2^-63, exact after aligning by one bit"},
    {largest_finite, largest_finite, plus_infinity, ovf | inx, "largest + largest"},
    {denormal_half_min, plus_zero, denormal_half_min, den, "denormal + 0"},
    {ext(0x0000, 1), ext(0x0000, 1), ext(0x0000, 2), den, "smallest denormals add exactly"},
    {ext(0x0000, ~0ull >> 1), ext(0x0000, 1), smallest_normal, den, "into the normal range"},
    {pseudo_denormal, plus_zero, smallest_normal, den, "a pseudo-denormal becomes normal"},
};

// The row that adds the largest denormal and the smallest one carries into the integer bit, and
// the exponent field must then change from 0 to 1. Left at 0, the result would be the
// pseudo-denormal pattern of the same value.
TEST(ExtendedAdd, RoundsTheExactSumTo64Bits) {
    check_operation(std::begin(sums), std::end(sums), extended_add);
}

// ---------------------------------------------------------------------------
// Integers, order and classes

TEST(ExtendedToU64, RoundsToNearestEven) {
    EXPECT_EQ(extended_to_u64(plus_zero), 0u);
    EXPECT_EQ(extended_to_u64(one), 1u);
    // This tie and the one at 1.5 go opposite ways, down to 0 and up to 2, so neither plain
    // truncation nor rounding halves up passes both this line and the 2.5 below.
    EXPECT_EQ(extended_to_u64(half), 0u);                                // tie, to even 0
    EXPECT_EQ(extended_to_u64(ext(0x3FFE, 0xC000000000000000ull)), 1u);  // 0.75
    EXPECT_EQ(extended_to_u64(ext(0x3FFD, ~0ull)), 0u);                  // just below 0.5
    EXPECT_EQ(extended_to_u64(one_and_half), 2u);                        // tie, to even 2
    EXPECT_EQ(extended_to_u64(ext(0x4000, 0xA000000000000000ull)), 2u);  // 2.5
    EXPECT_EQ(extended_to_u64(ext(0x4000, 0xE000000000000000ull)), 4u);  // 3.5
    // The 64 ones at exponent 62 are 0x7FFFFFFFFFFFFFFF and a half. The integer part is odd, so
    // the tie goes up and the carry runs through all 63 bits to 2^63.
    EXPECT_EQ(extended_to_u64(ext(0x403D, 0xFFFFFFFFFFFFFFFFull)), top); // 2^63 - 0.5
    EXPECT_EQ(extended_to_u64(ext(0x403E, top)), top);                   // 2^63
    EXPECT_EQ(extended_to_u64(ext(0x403E, ~0ull)), ~0ull);               // 2^64 - 1
    // 10^19 lies between 2^63 and 2^64, so a conversion by way of a signed 64-bit integer could
    // not hold it.
    EXPECT_EQ(extended_to_u64(ext(0x403E, 0x8AC7230489E80000ull)), 10000000000000000000ull);
}

// A normal value of the given significand (its integer bit set here) and
// biased exponent.
extended normal_value(std::uint64_t significand, unsigned biased) {
    // Setting bit 63 makes any 64 random bits a valid significand. The biased exponent has to stay
    // below 0x7FFF, otherwise the value would be an infinity or NaN, or turn negative; callers go
    // no higher than 0x3FFF + 69.
    return extended{significand | (1ull << 63), static_cast<std::uint16_t>(biased)};
}

// The nearest integer to significand * 2^exponent, ties to even, worked out
// from the definition bit by bit: the reference extended_to_u64 is held against,
// written apart from the run-time's rounding helpers. The caller
// keeps the value below 2^64.
std::uint64_t nearest_by_definition(std::uint64_t significand, int exponent) {
    if (exponent >= 0) {
        // The test below passes power - 63 with power at most 63, so this branch is reached only
        // with exponent 0 and returns the significand unchanged.
        return significand << static_cast<unsigned>(exponent);
    }
    const auto shift = static_cast<unsigned>(-exponent);
    // A significand is below 2^64, so shifted down by 65 or more it is strictly less than one half
    // and cannot even be a tie. At exactly 64 it may still reach one half or more, so that shift
    // goes on to the rounding.
    if (shift > 64) {
        return 0; // below one half
    }
    // Shifting a 64-bit value by 64 is undefined in C++, so that shift is handled apart: the
    // integer part is 0 and the next line takes the whole significand as the fraction.
    std::uint64_t integer = shift == 64 ? 0 : significand >> shift;
    const std::uint64_t below = shift == 64 ? significand : significand & ((1ull << shift) - 1);
    // The shift is between 1 and 64 here, since exponents of zero or more have already returned,
    // so shift - 1 is a valid count from 0 to 63.
    const std::uint64_t half = 1ull << (shift - 1);
    // For 2.5 the significand is 0xA000000000000000 and the shift 62: the integer part is 2, and
    // the fraction 0x2000000000000000 equals half. 2 is even, so it stays; for 3.5 the integer
    // part is 3 and goes up to 4.
    if (below > half || (below == half && (integer & 1u) != 0)) {
        // Cannot wrap: with a shift of at least 1 the integer part is below 2^63, so the sum is at
        // most 2^63.
        ++integer;
    }
    return integer;
}

// Gathers chosen edge values and random ones in one list, then holds each that fits 64 bits
// against the reference. The list deliberately runs past the range at the top; the filter in the
// last loop removes those values, not the code that builds them.
TEST(ExtendedToU64, IsTheNearestIntegerByDefinition) {
    std::vector<extended> values;
    for (unsigned power = 0; power < 70; ++power) {
        const unsigned biased = 0x3FFF + power;
        for (const std::uint64_t significand : {1ull << 63, ~0ull, 0xC000000000000000ull,
                                                0xA000000000000000ull, 0x8000000000000001ull}) {
            values.push_back(normal_value(significand, biased));
        }
        // Exact halves below the point, with even and odd integer parts.
        if (power < 63) {
            // The bit worth one half at this power. At power 0 it is bit 62 and at power 62 it is
            // bit 0; from power 63 on the significand has no bit below the point, which is why the
            // condition stops there.
            const std::uint64_t half = 1ull << (62 - power);
            values.push_back(normal_value((1ull << 63) | half, biased));
            // half << 1 is the units bit, so this integer part is odd and the tie must go up,
            // while the line above gives an even one for powers from 1. At power 0 the units bit
            // is the integer bit itself, so both lines give 1.5.
            values.push_back(normal_value((1ull << 63) | half | (half << 1), biased));
        }
    }
    values.push_back(normal_value(0xC000000000000000, 0x3FFE)); // 0.75
    values.push_back(normal_value(1ull << 63, 0x3FFE));         // 0.5: to even, 0
    values.push_back(normal_value(~0ull, 0x3FFD));              // just below 0.5
    // A fixed seed, so a failing value turns up again when the same build is rerun.
    std::mt19937_64 engine(16);
    for (int i = 0; i < 200000; ++i) {
        // The powers run from -2 to 67: from values in [0.25, 0.5), which must give 0, through the
        // ties and fractions, to some beyond 64 bits that are skipped below.
        values.push_back(normal_value(engine(), 0x3FFF - 2 + static_cast<unsigned>(engine() % 70)));
    }
    for (const extended value : values) {
        // The mask drops the sign bit before the bias is taken off.
        const int power = static_cast<int>(value.sign_exponent & 0x7FFFu) - 0x3FFF;
        // Keeps the reference within its precondition: up to power 63 a value is below 2^64.
        // Rounding cannot take it out of range either, since at power 63 every significand is
        // already an integer.
        if (power <= 63) {
            // The significand is read as an integer here, with its leading one worth 2^63, so the
            // exponent handed over is 63 less than the power. ASSERT ends the test at the first
            // mismatch, so one fault does not print a report for each of some 200000 values.
            ASSERT_EQ(extended_to_u64(value), nearest_by_definition(value.significand, power - 63))
                << std::hex << value.significand << " " << value.sign_exponent;
        }
    }
}

TEST(ExtendedCompare, OrdersFiniteValuesWithZerosEqual) {
    struct compare_case {
        extended a;
        extended b;
        // Compared for equality, so extended_compare has to return exactly -1, 0 or 1 and not just
        // a number of the right sign.
        int expected;
    };
    // The rows cover what a comparison of raw patterns would get wrong: two zeros with different
    // signs are equal, among negatives the larger magnitude is the smaller value, and a
    // pseudo-denormal equals the smallest normal although their exponent fields differ.
    const compare_case cases[] = {
        {plus_zero, minus_zero, 0},
        {minus_zero, plus_zero, 0},
        {one, one, 0},
        {minus_one, one, -1},
        {one, minus_one, 1},
        {one, two, -1},
        {ext(0xC000, top), minus_one, -1}, // -2 < -1
        {ext(0x3FFF, 0x8000000000000001ull), one, 1},
        {ext(0x0000, 1), minus_zero, 1}, // smallest denormal > -0
        {ext(0x8000, 1), plus_zero, -1}, // its negative < +0
        {denormal_half_min, smallest_normal, -1},
        {pseudo_denormal, smallest_normal, 0}, // the same value
        {largest_finite, plus_infinity, -1},
    };
    for (const compare_case& c : cases) {
        EXPECT_EQ(extended_compare(c.a, c.b), c.expected)
            << test_support::extended_text(c.a) << " against " << test_support::extended_text(c.b);
    }
}

TEST(ExtendedClasses, NaNInfinityZero) {
    EXPECT_TRUE(extended_is_nan(quiet_1));
    EXPECT_TRUE(extended_is_nan(signaling_3));
    // A pseudo-NaN counts as a NaN here although its integer bit is clear: the largest exponent
    // with a nonzero fraction is enough.
    EXPECT_TRUE(extended_is_nan(pseudo_nan));
    EXPECT_FALSE(extended_is_nan(plus_infinity));
    // With a zero fraction and no integer bit, a pseudo-infinity belongs to neither class: this
    // line and the infinity check below both refuse it. A caller that must catch it cannot rely on
    // these two predicates.
    EXPECT_FALSE(extended_is_nan(pseudo_infinity));
    EXPECT_FALSE(extended_is_nan(one));
    EXPECT_TRUE(extended_is_infinity(minus_infinity));
    EXPECT_FALSE(extended_is_infinity(pseudo_infinity));
    EXPECT_FALSE(extended_is_infinity(quiet_1));
    EXPECT_TRUE(extended_is_zero(minus_zero));
    EXPECT_FALSE(extended_is_zero(ext(0x0000, 1)));
    EXPECT_FALSE(extended_is_zero(ext(0x3FFF, 0))); // an unnormal zero is not a zero
}

// ---------------------------------------------------------------------------
// The software engine: load, operate, store, on Real patterns

// One table for the three operations. The second operand is a Real pattern,
// or for a division the Integer divisor.
enum class real_operation { multiply, add, divide };
// Short names for the first column, so that each row of the table below fits on one line.
constexpr real_operation mul = real_operation::multiply;
constexpr real_operation add = real_operation::add;
constexpr real_operation div = real_operation::divide;

struct real_case {
    real_operation operation;
    std::uint32_t a;
    // 64 bits signed, because the column holds two kinds of number: Real patterns up to 0xFFFFFFFF
    // and negative Integer divisors such as -1. Neither would survive in the other's 32-bit type.
    std::int64_t b;
    std::uint32_t expected;
    // The union of what the load, the operation and the store raise.
    unsigned flags;
    const char* what;
};

// Loading widens exactly, the operation rounds to 64 bits, and the store rounds to 24 and applies
// the Real's range. That is why largest*2 is an ordinary extended number until the store
// overflows. A Real subnormal is also a normal number once loaded, 2^-149 having the field 0x3F6A,
// so its denormal flag comes from the load and stays even beside a division by zero.
const real_case real_cases[] = {
    {mul, 0x40000000, 0x40900000, 0x41100000, none, "2*4.5 = 9"},
    // Ties at 24 bits: 1.5*(1 + 2^-23) = 1.5 + 1.5 units, odd, up;
    // 1.5*(1 + 3*2^-23) = 1.5 + 4.5 units, even, kept.
    {mul, 0x3FC00000, 0x3F800001, 0x3FC00002, inx, "tie, odd rounds up"},
    {mul, 0x3FC00000, 0x3F800003, 0x3FC00004, inx, "tie, even kept"},
    {mul, 0x7F7FFFFF, 0x40000000, 0x7F800000, ovf | inx, "largest*2 overflows at the store"},
    {mul, 0xFF7FFFFF, 0x40000000, 0xFF800000, ovf | inx, "-largest*2"},
    {mul, 0x00800000, 0x3F000000, 0x00400000, none, "2^-126 / 2: exact subnormal"},
    {mul, 0x00800001, 0x3F000000, 0x00400000, unf | inx, "(2^-126 + 2^-149)/2: tie, to even"},
    {mul, 0x00800003, 0x3F000000, 0x00400002, unf | inx, "tie, odd rounds up"},
    {mul, 0x00000001, 0x3F000000, 0x00000000, den | unf | inx, "smallest subnormal / 2: to 0"},
    {mul, 0x80000001, 0x00000001, 0x80000000, den | unf | inx, "-2^-298: -0"},
    {mul, 0x00000001, 0x40000000, 0x00000002, den, "subnormal operand, exact"},
    {mul, 0x00000000, 0x7F800000, 0xFFC00000, inv, "0*inf"},
    {mul, 0x80000000, 0x3F800000, 0x80000000, none, "-0*1"},
    {mul, 0x7F800001, 0x3F800000, 0x7FC00001, inv, "signaling NaN quieted"},
    {mul, 0x7FC00001, 0xFFC00002, 0xFFC00002, none, "larger significand wins"},
    {mul, 0xFFC00005, 0x7FC00005, 0x7FC00005, none, "equal: the positive one"},
    // Both operands are quieted on loading, so the signaling NaN with the
    // larger payload wins over the quiet one.
    {mul, 0x7FC00001, 0x7F800005, 0x7FC00005, inv, "signaling quieted first"},
    {add, 0x40000000, 0x40900000, 0x40D00000, none, "2+4.5 = 6.5"},
    {add, 0x3F800000, 0xBF800000, 0x00000000, none, "1-1 = +0"},
    {add, 0x80000000, 0x80000000, 0x80000000, none, "-0 + -0"},
    {add, 0x7F800000, 0xFF800000, 0xFFC00000, inv, "inf - inf"},
    {add, 0x7F7FFFFF, 0x7F7FFFFF, 0x7F800000, ovf | inx, "largest + largest"},
    // The largest Real's unit is 2^104.
    {add, 0x7F7FFFFF, 0x72800000, 0x7F7FFFFF, inx, "largest + 2^102 (a quarter unit)"},
    {add, 0x7F7FFFFF, 0x73000000, 0x7F800000, ovf | inx, "largest + 2^103: tie, odd, up"},
    {add, 0x7F7FFFFF, 0x73800000, 0x7F800000, ovf | inx, "largest + 2^104 = 2^128"},
    {add, 0x3F800000, 0x33800000, 0x3F800000, inx, "1 + 2^-24: tie, even kept"},
    {add, 0x3F800001, 0x33800000, 0x3F800002, inx, "1 + 2^-23 + 2^-24: tie, odd up"},
    {add, 0x3F800000, 0x33800001, 0x3F800001, inx, "1 + a little over half a unit"},
    {add, 0x007FFFFF, 0x00000001, 0x00800000, den, "subnormals add up to 2^-126"},
    {add, 0x00000001, 0x80000001, 0x00000000, den, "x + (-x) = +0"},
    {add, 0x00800000, 0x80000001, 0x007FFFFF, den, "2^-126 - 2^-149"},
    {div, 0x41100000, 3, 0x40400000, none, "9/3 = 3"},
    {div, 0x3F800000, 3, 0x3EAAAAAB, inx, "1/3"},
    {div, 0x40000000, 3, 0x3F2AAAAB, inx, "2/3"},
    {div, 0x40900000, -1, 0xC0900000, none, "4.5/-1"},
    {div, 0x3F800000, 0, 0x7F800000, zdiv, "1/0"},
    {div, 0xBF800000, 0, 0xFF800000, zdiv, "-1/0"},
    {div, 0x00000000, 0, 0xFFC00000, inv, "0/0"},
    {div, 0x7F800000, 0, 0x7F800000, none, "inf/0"},
    {div, 0x00000001, 0, 0x7F800000, den | zdiv, "subnormal/0: denormal from the load"},
    {div, 0x00800000, 3, 0x002AAAAB, unf | inx, "2^-126/3 = 0x2AAAAA.AA.. units"},
    {div, 0x00000003, 2, 0x00000002, den | unf | inx, "1.5 units: tie, to even"},
    {div, 0x7F7FFFFF, INT32_MIN, 0xEFFFFFFF, none, "largest / -2^31"},
    {div, 0x7FC00000, 3, 0x7FC00000, none, "NaN dividend"},
};

arith_result software_result(const real_case& c) {
    const arith_engine& engine = software_engine();
    const Real a{c.a};
    switch (c.operation) {
    case real_operation::multiply:
        // The cast brings back the 32-bit pattern that the wider column carried unchanged.
        return engine.multiply(a, Real{static_cast<std::uint32_t>(c.b)});
    case real_operation::add:
        return engine.add(a, Real{static_cast<std::uint32_t>(c.b)});
    // Division leaves the switch for the return after it, which gives the function a result on
    // every path. An operation added to the enum needs a case of its own, since leaving the switch
    // means division.
    case real_operation::divide:
        break;
    }
    // The divisor is widened straight from the Integer and does not pass through a Real, whose 24
    // bits could not hold a divisor such as 2^24 + 1 exactly.
    return engine.divide(a, extended_from_integer(static_cast<Integer>(c.b)));
}

TEST(SoftwareEngine, MultiplyAddAndDivideByAnInteger) {
    for (const real_case& c : real_cases) {
        // Unlike the extended functions, the engine returns its flags inside the result, so there
        // is no set to clear between cases.
        const arith_result r = software_result(c);
        EXPECT_EQ(r.value.bits, c.expected) << c.what;
        EXPECT_EQ(flags_text(r.flags), flags_text(c.flags)) << c.what;
    }
}

} // namespace
} // namespace arith
