#include "numfmt/number_field.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/digit_records.hpp"

namespace {

using arith::test_support::make_record;

struct layout_case {
    const char* digits;
    int exponent;
    char sign;
    int before;
    int after;
    int exponent_digits;
    char letter;
    int width;
    int leading_blanks;
    const char* body;
};

std::string body_of(const arith::field_text& text) {
    return std::string(text.body, text.length);
}

void check(const layout_case& c, int capacity = 255) {
    const arith::decimal_digits record = make_record(c.digits, c.exponent);
    const arith::field_request request{c.sign,   c.before, c.after, c.exponent_digits,
                                       c.letter, c.width,  capacity};
    arith::field_text text{};
    ASSERT_TRUE(arith::layout_number_field(record, request, text))
        << c.digits << "e" << c.exponent << " B" << c.before << " A" << c.after;
    EXPECT_EQ(body_of(text), c.body) << c.digits << "e" << c.exponent;
    EXPECT_EQ(text.leading_blanks, c.leading_blanks) << c.digits << "e" << c.exponent;
}

TEST(NumberField, FixedForm) {
    const layout_case cases[] = {
        // The edit-list field F8.3 of 4.5, and the same in a field too narrow.
        {"45", 1, 0, 1, 3, 0, 0, 8, 3, "4.500"},
        {"45", 1, 0, 1, 3, 0, 0, 4, 0, "4.500"},
        {"45", 1, 0, 1, 3, 0, 0, 5, 0, "4.500"},
        {"45", 1, '-', 1, 3, 0, 0, 8, 2, "-4.500"},
        // 0.0625 rounded to 2 digits at 3 places: leading zero positions.
        {"63", -1, 0, 0, 3, 0, 0, 8, 4, ".063"},
        {"2", -2, 0, 0, 3, 0, 0, 8, 4, ".002"},
        // The list-directed fixed form, 17 and 16 columns.
        {"45", 1, 0, 1, 7, 0, 0, 17, 8, "4.5000000"},
        {"45", 1, 0, 1, 7, 0, 0, 16, 7, "4.5000000"},
        {"15", 1, '-', 1, 7, 0, 0, 17, 7, "-1.5000000"},
        {"1", 3, 0, 3, 7, 0, 0, 16, 5, "100.0000000"},
        {"1234568", 8, 0, 8, 7, 0, 0, 16, 0, "12345680.0000000"},
        {"1234568", 8, '-', 8, 7, 0, 0, 16, 0, "-12345680.0000000"}, // 17: wider than asked
        {"0", 0, 0, 0, 7, 0, 0, 17, 9, ".0000000"},
        // F5.0: the point after the last position.
        {"1", 1, 0, 1, 0, 0, 0, 5, 3, "1."},
        {"5", 1, 0, 1, 0, 0, 0, 5, 3, "5."},
        {"", 0, 0, 1, 0, 0, 0, 5, 3, "0."},
        {"", 0, 0, 0, 0, 0, 0, 3, 2, "."},
        // More digits than positions are cut, not rounded.
        {"123456789", 3, 0, 3, 2, 0, 0, 0, 0, "123.45"},
        // A value whose zeros fill every position.
        {"5", -5, 0, 0, 3, 0, 0, 4, 0, ".000"},
        {"5", -5, 0, 2, 3, 0, 0, 4, 0, "00.000"},
        // Fewer integer digits than positions before the point.
        {"45", 1, 0, 3, 1, 0, 0, 0, 0, "004.5"},
        // Marker text is laid out like digits.
        {"1#INF", 1, 0, 1, 7, 0, 0, 16, 7, "1.#INF000"},
    };
    for (const layout_case& c : cases) {
        check(c);
    }
}

TEST(NumberField, ExponentForm) {
    const layout_case cases[] = {
        {"15", 11, 0, 1, 6, 3, 'E', 14, 1, "1.500000E+010"},
        {"0", 0, 0, 1, 6, 3, 'E', 14, 1, "0.000000E+000"}, // zero prints exponent 0
        {"5", 0, 0, 1, 6, 3, 'E', 14, 1, "5.000000E-001"},
        {"1", -2, '-', 1, 6, 3, 'E', 14, 0, "-1.000000E-003"},
        {"6666667", 0, 0, 1, 6, 3, 'E', 14, 1, "6.666667E-001"},
        {"1", 101, 0, 1, 6, 3, 'E', 14, 1, "1.000000E+100"},
        {"1", -98, 0, 1, 6, 3, 'E', 14, 1, "1.000000E-099"},
        {"1", -99, 0, 1, 6, 3, 'E', 14, 1, "1.000000E-100"},
        {"15", 11, 0, 1, 2, 5, 'E', 0, 0, "1.50E+00010"}, // more exponent digits
        {"15", 11, 0, 1, 2, 3, 0, 0, 0, "1.50+010"},      // no letter
        {"15", 11, 0, 2, 2, 3, 'E', 0, 0, "15.00E+009"},  // exponent counted from B
        {"15", 1, 0, 3, 0, 1, 'E', 0, 0, "150.E-2"},
        {"15", 11, 0, 0, 3, 2, 'D', 0, 0, ".150D+11"},
        {"1234567", 5, 0, 1, 3, 3, 'E', 0, 0, "1.234E+004"}, // cut to B + A digits
    };
    for (const layout_case& c : cases) {
        check(c);
    }
}

TEST(NumberField, Refusals) {
    struct refusal {
        const char* digits;
        int exponent;
        arith::field_request request;
        const char* why;
    };
    const refusal cases[] = {
        {"45", 2, {0, 1, 3, 0, 0, 8, 255}, "integer digits beyond B without an exponent"},
        {"1", 101, {0, 1, 6, 2, 'E', 14, 255}, "exponent 100 needs three digits"},
        {"1", -99, {0, 1, 6, 2, 'E', 14, 255}, "exponent -100 needs three digits"},
        {"1", 11, {0, 1, 6, 1, 'E', 14, 255}, "exponent 10 needs two digits"},
        {"45", 1, {0, 1, 3, 0, 0, 8, 4}, "five characters in a capacity of four"},
        {"45", 1, {'-', 1, 3, 0, 0, 8, 5}, "the sign counts"},
        {"15", 11, {0, 1, 6, 3, 'E', 14, 12}, "letter and exponent sign count"},
        {"45", 1, {0, 1, 300, 0, 0, 8, 1000}, "the body area holds 255"},
        {"45", 1, {0, 200, 60, 0, 0, 8, 1000}, "the sum beyond the body area"},
        {"45", 1, {0, 1, 0x7FFFFFFF, 0, 0, 8, 255}, "a count near the 32-bit limit"},
        {"45", 1, {0, -1, 3, 0, 0, 8, 255}, "negative before"},
        {"45", 1, {0, 1, -1, 0, 0, 8, 255}, "negative after"},
        {"45", 1, {0, 1, 3, -1, 'E', 8, 255}, "negative exponent digits"},
        {"45", 1, {0, 1, 3, 0, 0, 8, -1}, "negative capacity"},
        {"45", 1, {0, 1, 3, 0, 0, 8, 0}, "no capacity"},
    };
    for (const refusal& c : cases) {
        const arith::decimal_digits record = make_record(c.digits, c.exponent);
        arith::field_text text{};
        text.length = 99;
        text.leading_blanks = 99;
        EXPECT_FALSE(arith::layout_number_field(record, c.request, text)) << c.why;
        EXPECT_EQ(text.total(), 0) << c.why << ": nothing is built";
    }
}

TEST(NumberField, LimitsThatStillFit) {
    // The capacity is inclusive, and a field of 255 characters fills the area.
    check({"45", 1, 0, 1, 3, 0, 0, 8, 3, "4.500"}, 5);
    const arith::decimal_digits record = make_record("45", 1);
    arith::field_text text{};
    ASSERT_TRUE(arith::layout_number_field(record, {'-', 1, 252, 0, 0, 0, 255}, text));
    EXPECT_EQ(text.length, 255);
    EXPECT_EQ(std::string(text.body, 4), "-4.5");
    EXPECT_EQ(text.body[254], '0');
    // A width above the capacity is only a count of blanks.
    ASSERT_TRUE(arith::layout_number_field(record, {0, 1, 3, 0, 0, 0x7FFFFFFF, 136}, text));
    EXPECT_EQ(text.leading_blanks, 0x7FFFFFFF - 5);
    EXPECT_EQ(text.total(), 0x7FFFFFFF);
    EXPECT_EQ(body_of(text), "4.500");
}

TEST(NumberField, ZeroDigitIsRecognisedOnlyWhenPresent) {
    // A record rounded to nothing has no "0" first digit: its exponent is
    // counted as for any other value, whatever lies in the unused area.
    arith::decimal_digits record = make_record("", 3, ' ', '0');
    arith::field_text text{};
    ASSERT_TRUE(arith::layout_number_field(record, {0, 1, 2, 3, 'E', 0, 255}, text));
    EXPECT_EQ(body_of(text), "0.00E+002");
}

} // namespace
