/*
 * Checks the conversion of a binary floating-point pattern to decimal digits against literal
 * tables, for two build descriptions. Each table row gives a bit pattern with the digits, exponent
 * and sign, or the marker text, that the record must hold, and loops hand the rows to the
 * converter once per build. Single-precision patterns are widened to double patterns first,
 * because the converter takes 64 bits. The last test carries the record on through rounding and
 * layout, in that order, and compares finished fields, blanks included.
 */
#include "numfmt/conversion.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "numfmt/number_field.hpp"
#include "numfmt/round_digits.hpp"
#include "numfmt/widen.hpp"
#include "support/digit_records.hpp"

namespace {

using arith::arithtest2_build;
using arith::arithtest_build;
using arith::build_description;
using arith::test_support::digit_text;

// Pointers rather than copies, because the marker test tells the builds apart by comparing
// addresses with &arithtest_build.
const build_description* const builds[] = {&arithtest_build, &arithtest2_build};

// One finite value and its expected record. The digits stand after an implied decimal point and
// are scaled by the exponent: "45" with exponent 1 is 0.45 * 10^1 = 4.5, and "625" with exponent
// -1 is 0.0625. Trailing zeros are left out of the digits, and the sign is a blank unless the row
// expects '-'.
struct digits_case {
    std::uint64_t bits;
    const char* digits;
    int exponent;
    char sign;
    const char* what;
};

// Uses EXPECT checks throughout, so one wrong row reports all its differing parts and the
// remaining rows still run. The row's description and the build name go into each message, since
// the loops give no other hint of which case failed.
void expect_digits(const build_description& build, const digits_case& c) {
    const arith::conversion_result result = arith::to_decimal_digits_bits(c.bits, build);
    EXPECT_TRUE(result.ok) << c.what << " in " << build.name;
    EXPECT_EQ(digit_text(result.record), c.digits) << c.what << " in " << build.name;
    // Past the count, up to sixteen, the digits are the dropped zeros.
    std::string sixteen = c.digits;
    // Pads "45" to "45" followed by fourteen zeros. An expected string longer than 16 characters
    // would be cut here, so the table keeps to 16 at most.
    sixteen.resize(16, '0');
    // Copies exactly 16 characters whatever the record's count is, so a terminator or leftover
    // character after the counted digits fails, even where digit_text already matched.
    EXPECT_EQ(std::string(result.record.digits, 16), sixteen) << c.what << " in " << build.name;
    EXPECT_EQ(result.record.exponent, c.exponent) << c.what << " in " << build.name;
    EXPECT_EQ(result.record.sign, c.sign) << c.what << " in " << build.name;
}

TEST(Conversion, WorkedValuesInBothBuilds) {
    const digits_case cases[] = {
        {0x4012000000000000, "45", 1, ' ', "4.5"},
        {0xC012000000000000, "45", 1, '-', "-4.5"},
        {0x3FF0000000000000, "1", 1, ' ', "1.0"},
        {0x3FB0000000000000, "625", -1, ' ', "0.0625"},
        {0x3FE0000000000000, "5", 0, ' ', "0.5"},
        {0x4202A05F20000000, "1", 11, ' ', "1.0E+10"},
        {0x4059000000000000, "1", 3, ' ', "100.0"},
        {0x0000000000000000, "0", 0, ' ', "0.0"},
        {0x8000000000000000, "0", 0, ' ', "-0.0: no sign"},
        // Single-precision values as the program converts them, widened.
        {arith::double_bits_from_real(0x3B23D70A), "2499999944120646", -2, ' ', "float 0.0025"},
        {arith::double_bits_from_real(0x410E6666), "8899999618530273", 1, ' ', "float 8.9"},
        {arith::double_bits_from_real(0x3F2AAAAB), "6666666865348816", 0, ' ', "float 2/3"},
        {arith::double_bits_from_real(0x4B3C614E), "12345678", 8, ' ', "float 12345678"},
        {arith::double_bits_from_real(0xBA83126F), "1000000047497451", -2, '-', "float -0.001"},
        // The ends of the double range.
        {0x7FEFFFFFFFFFFFFF, "1797693134862316", 309, ' ', "largest double"},
        {0x0010000000000000, "2225073858507201", -307, ' ', "smallest normal"},
        {0x0000000000000001, "4940656458412465", -323, ' ', "smallest subnormal"},
        {0x8000000000000001, "4940656458412465", -323, '-', "negative subnormal"},
        {0x3FB999999999999A, "1", 0, ' ', "0.1 (0.1000000000000000055...)"},
    };
    for (const build_description* build : builds) {
        for (const digits_case& c : cases) {
            expect_digits(*build, c);
        }
    }
}

// -4.5 is exact in binary, so the overload has to arrive at the same digits and sign as the
// 0xC012000000000000 row of the table above.
TEST(Conversion, DoubleOverloadReadsThePattern) {
    const arith::conversion_result result = arith::to_decimal_digits(-4.5, arithtest_build);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(digit_text(result.record), "45");
    EXPECT_EQ(result.record.sign, '-');
}

// The two builds share the exponent and differ in the digits alone, so one row holds both digit
// strings.
struct sixteenth_digit_case {
    std::uint64_t bits;
    const char* in_arithtest;
    const char* in_arithtest2;
    int exponent;
    const char* what;
};

TEST(Conversion, BuildsDifferOnlyNextToHalfwayInTheSixteenthDigit) {
    // The biased fraction rounds at 922 * 2^-64, a little under half a unit,
    // so an exact tie goes down; the 18-digit integer goes up, and rounding
    // it at its 18th digit first also raises values from 0.495 of a unit.
    const sixteenth_digit_case cases[] = {
        {0x43118B54F22AEB02, "1234567890123456", "1234567890123457", 16,
         "1234567890123456.5, an exact tie"},
        {0x42FD50AFB702AE44, "5157181215321322", "5157181215321323", 15,
         "515718121532132.25, an exact tie"},
        {0x3CD7F62F27C162BB, "1330139167293364", "1330139167293365", -14,
         "0.1330139167293364499603...e-14"},
    };
    // The last row shows the double rounding. Its digits go on 1330139167293364|499603; cut at 16
    // places the rest is below half, so arithtest keeps ...364. Rounded to 18 digits first, the
    // tail 49.96 becomes 50, which is then a tie and goes up to ...365 in arithtest2.
    for (const sixteenth_digit_case& c : cases) {
        expect_digits(arithtest_build, {c.bits, c.in_arithtest, c.exponent, ' ', c.what});
        expect_digits(arithtest2_build, {c.bits, c.in_arithtest2, c.exponent, ' ', c.what});
    }
}

struct marker_case {
    std::uint64_t bits;
    const char* in_arithtest;
    const char* in_arithtest2;
    const char* what;
};

// "1#IND" is expected only when the top fraction bit is the sole one set. In arithtest the sign
// bit must be set as well, so the widened 0x7FC00000 gives "1#NAN" there and "1#IND" in
// arithtest2; a further fraction bit gives "1#NAN" in both.
TEST(Conversion, MarkersOfInfinitiesAndNaNs) {
    const marker_case cases[] = {
        {0x7FF0000000000000, "1#INF", "1#INF", "+infinity"},
        {0xFFF0000000000000, "1#INF", "1#INF", "-infinity"},
        {arith::double_bits_from_real(0x7FC00000), "1#NAN", "1#IND", "float 0x7FC00000"},
        {arith::double_bits_from_real(0xFFC00000), "1#IND", "1#IND", "float 0xFFC00000"},
        {arith::double_bits_from_real(0x7F800000), "1#INF", "1#INF", "float +infinity"},
        {arith::double_bits_from_real(0xFFC00001), "1#NAN", "1#NAN", "float NaN, low payload"},
        {arith::double_bits_from_real(0xFFE00000), "1#NAN", "1#NAN", "float NaN, top bits 1100"},
        {arith::double_bits_from_real(0x7F880000), "1#NAN", "1#NAN", "float NaN, top bits 0001"},
        {0x7FF8000000000001, "1#NAN", "1#NAN", "payload in the lowest bit"},
        {0xFFF8800000000000, "1#NAN", "1#NAN", "payload in bit 47"},
        {0xFFF0000000000001, "1#NAN", "1#NAN", "top bits 0000 with a payload"},
        {0x7FF4000000000000, "1#NAN", "1#NAN", "signaling, top bits 0100"},
        {0xFFF4000000000000, "1#NAN", "1#NAN", "negative signaling"},
        {0xFFFC000000000000, "1#NAN", "1#NAN", "top bits 1100"},
        {0x7FFF000000000000, "1#NAN", "1#NAN", "top bits 1111"},
        {0xFFF1000000000000, "1#NAN", "1#NAN", "top bits 0001, no payload"},
        {0xFFFFFFFFFFFFFFFF, "1#NAN", "1#NAN", "all ones"},
    };
    for (const marker_case& c : cases) {
        for (const build_description* build : builds) {
            const char* expected = build == &arithtest_build ? c.in_arithtest : c.in_arithtest2;
            const arith::conversion_result result = arith::to_decimal_digits_bits(c.bits, *build);
            // The marker still arrives through the record's digits; ok being false is what
            // separates it from a number.
            EXPECT_FALSE(result.ok) << c.what << " in " << build->name;
            EXPECT_EQ(digit_text(result.record), expected) << c.what << " in " << build->name;
            EXPECT_EQ(result.record.exponent, 0) << c.what;
            EXPECT_EQ(result.record.sign, ' ') << c.what << ": markers carry no sign";
        }
    }
}

// Convert, round and lay out, as the two kinds of real item do.
std::string field_of(std::uint32_t real, const build_description& build, int digits,
                     arith::field_request request) {
    // Not const, because round_digits changes the record in place before the layout reads it.
    arith::conversion_result result =
        arith::to_decimal_digits_bits(arith::double_bits_from_real(real), build);
    arith::round_digits(result.record, digits);
    arith::field_text text{};
    // A refused layout becomes a text that no expected field equals, so it shows up as an ordinary
    // mismatch.
    if (!arith::layout_number_field(result.record, request, text)) {
        return "refused";
    }
    // The layout reports leading blanks as a count apart from the body, so they are put back here;
    // the body is taken by its length and needs no terminator.
    return std::string(static_cast<std::size_t>(text.leading_blanks), ' ') +
           std::string(text.body, static_cast<std::size_t>(text.length));
}

TEST(Conversion, ThroughRoundingAndLayout) {
    for (const build_description* build : builds) {
        const std::int32_t fixed = build->list_fixed_width;
        // "4.5000000" and "8.9000000" have nine characters, and blanks fill the rest of the
        // build's list width. A width under 9 would turn negative and convert to a huge size.
        const std::string pad(static_cast<std::size_t>(fixed - 9), ' ');
        // The list-directed 4.5 and 8.9, 7 digits in the fixed form.
        EXPECT_EQ(field_of(0x40900000, *build, 7, {0, 1, 7, 0, 0, fixed, 255}), pad + "4.5000000");
        // The widened value starts 8899999|618, which rounds at 7 digits to 8900000, hence 8.9 and
        // not 8.8999996.
        EXPECT_EQ(field_of(0x410E6666, *build, 7, {0, 1, 7, 0, 0, fixed, 255}), pad + "8.9000000");
        EXPECT_EQ(field_of(0x3F2AAAAB, *build, 7, {0, 1, 6, 3, 'E', 14, 255}), " 6.666667E-001");
        EXPECT_EQ(field_of(0x4B3C614E, *build, 7, {0, 8, 7, 0, 0, 16, 136}), "12345680.0000000");
        // F8.3: 4.5 keeps n = 3 + 1 digits; 0.0625 and 0.0025 keep 3 - 1 and 3 - 2.
        EXPECT_EQ(field_of(0x40900000, *build, 4, {0, 1, 3, 0, 0, 8, 255}), "   4.500");
        // The digits 625 are cut to 2 and the tie goes up, giving 63; no zero is written before
        // the point.
        EXPECT_EQ(field_of(0x3D800000, *build, 2, {0, 0, 3, 0, 0, 8, 255}), "    .063");
        // The nearest float lies just under 0.0025, with digits 2499..., so one digit gives 2 and
        // not 3.
        EXPECT_EQ(field_of(0x3B23D70A, *build, 1, {0, 0, 3, 0, 0, 8, 255}), "    .002");
    }
}

} // namespace
