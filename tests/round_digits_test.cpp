#include "numfmt/round_digits.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/digit_records.hpp"

namespace {

using arith::test_support::digit_text;
using arith::test_support::make_record;

struct rounding_case {
    const char* digits;
    int exponent;
    int n;
    const char* expected;
    int expected_exponent;
};

void check(const rounding_case& c) {
    arith::decimal_digits record = make_record(c.digits, c.exponent, '-');
    arith::round_digits(record, c.n);
    EXPECT_EQ(digit_text(record), c.expected) << c.digits << " to " << c.n;
    EXPECT_EQ(record.exponent, c.expected_exponent) << c.digits << " to " << c.n;
    EXPECT_EQ(record.sign, '-') << "the sign is not the rounding's business";
}

TEST(RoundDigits, WorkedValues) {
    const rounding_case cases[] = {
        {"625", -1, 2, "63", -1},                 // a tie on the digits rounds away
        {"2499999944120646", -2, 1, "2", -2},     // the float 0.0025, just below
        {"999", 3, 2, "1", 4},                    // carry out of the first digit
        {"5", 7, 0, "1", 8},                      // n = 0 rounding up
        {"45", 1, 0, "", 1},                      // n = 0 rounding to nothing
        {"8899999618530273", 1, 7, "89", 1},      // the float 8.9 to seven digits
        {"6666666865348816", 0, 7, "6666667", 0}, // the float 2/3 to seven digits
        {"12345678", 8, 7, "1234568", 8},
    };
    for (const rounding_case& c : cases) {
        check(c);
    }
}

TEST(RoundDigits, CutAndCarry) {
    const rounding_case cases[] = {
        {"1234", 0, 3, "123", 0},               // 4 cuts
        {"1235", 0, 3, "124", 0},               // 5 raises
        {"12351", 0, 3, "124", 0},              // only the first dropped digit counts
        {"12349999", 0, 3, "123", 0},           // ... in both directions
        {"1299", 2, 3, "13", 2},                // carry into the middle, zero dropped
        {"1999999999999999", 5, 3, "2", 5},     // carry leaves one digit
        {"19999999999999999", 5, 16, "2", 5},   // 17 digits to 16
        {"99999999999999995", -4, 16, "1", -3}, // all sixteen nines carry out
        {"9995", 5, 3, "1", 6},
        {"100049", 1, 4, "1", 1}, // the cut leaves trailing zeros
        {"4", 0, 1, "4", 0},
    };
    for (const rounding_case& c : cases) {
        check(c);
    }
}

TEST(RoundDigits, NothingToCut) {
    const rounding_case cases[] = {
        {"45", 1, 7, "45", 1},   {"45", 1, 2, "45", 1},
        {"4500", 1, 7, "45", 1},                      // trailing zeros still go
        {"4500", 1, 4, "45", 1}, {"0", 0, 7, "0", 0}, // zero keeps its one digit
        {"000", 0, 7, "0", 0},   {"0", 0, 0, "", 0},  // zero to 0 digits is nothing
        {"45", 1, 100, "45", 1},                      // more digits than the record can hold
        {"", 3, 5, "", 3},                            // nothing stays nothing
        {"", 3, 0, "", 3},
    };
    for (const rounding_case& c : cases) {
        check(c);
    }
}

TEST(RoundDigits, DigitsBeyondTheCountAreNotRead) {
    // The filler after "625" is '9': with n >= count it must not decide.
    arith::decimal_digits record = make_record("625", -1, ' ', '9');
    arith::round_digits(record, 3);
    EXPECT_EQ(digit_text(record), "625");
    record = make_record("62", -1, ' ', '9');
    arith::round_digits(record, 5);
    EXPECT_EQ(digit_text(record), "62");
}

TEST(RoundDigits, NegativeCountActsAsZero) {
    check({"45", 1, -1, "", 1});
    check({"55", -3, -7, "1", -2});
}

TEST(RoundDigits, MarkerText) {
    // A character that is no digit cuts and leaves everything else alone,
    // trailing zeros included.
    const rounding_case cases[] = {
        {"1#NAN", 0, 7, "1#NAN", 0},                          // nothing to cut
        {"1#INF", 0, 5, "1#INF", 0}, {"1#IND", 0, 1, "1", 0}, // '#' decides: cut only
        {"1#NAN", 0, 3, "1#N", 0},                            // 'A' decides
        {"1#INF", 0, 4, "1#IN", 0},                           // 'F' decides
        {"1#IND", 0, 0, "", 0},                               // '1' decides: rounds to nothing
        {"10#", 4, 2, "10", 4},                               // step 3 skipped: the zero stays
    };
    for (const rounding_case& c : cases) {
        check(c);
    }
}

} // namespace
