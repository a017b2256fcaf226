// Formatted output under an edit list: the records a statement writes, for
// values and edit lists that do not fail, captured in-process.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/build.hpp"
#include "conout/console_unit.hpp"
#include "conout/formatted_output.hpp"
#include "conout/list_output.hpp"
#include "numfmt/conversion.hpp"
#include "numfmt/widen.hpp"
#include "runtime/guard.hpp"
#include "support/capture.hpp"
#include "support/fixed_fields.hpp"

namespace arith {
namespace {

using test_support::console_capture;

// Each statement runs on a console that has already written a record, so
// that every record shows as 0D 0A followed by its characters after the
// first (the carriage-control character, a blank or an asterisk here).
class FormattedOutput : public ::testing::Test {
  protected:
    // One statement: begin, one item call per value, end.
    static std::string write(const build_description& build, const std::string& list,
                             std::initializer_list<std::uint32_t> values,
                             std::int16_t limit = 32767) {
        console_capture capture(build);
        console_state = console_state_kind::after_output;
        formatted_write_begin(0, 0, limit, list.data(), list.size());
        for (const std::uint32_t v : values) {
            formatted_write_real4(Real{v});
        }
        formatted_write_end();
        return capture.bytes();
    }

    // What the console shows for these records.
    static std::string records(std::initializer_list<std::string> texts) {
        std::string out;
        for (const std::string& r : texts) {
            EXPECT_TRUE(!r.empty() && (r[0] == ' ' || r[0] == '*')) << r;
            out += "\r\n";
            out += r.substr(1);
        }
        return out;
    }
};

std::uint32_t bits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

constexpr std::uint32_t plus_infinity = 0x7F800000u;
constexpr std::uint32_t minus_infinity = 0xFF800000u;
constexpr std::uint32_t negative_indefinite = 0xFFC00000u;
constexpr std::uint32_t positive_quiet_nan = 0x7FC00000u;
constexpr std::uint32_t nan_with_payload = 0x7FC00001u;

const build_description* const both_builds[] = {&arithtest_build, &arithtest2_build};

struct record_case {
    const char* list;
    std::uint32_t value;
    const char* record;
};

// Values the two programs write alike.
TEST_F(FormattedOutput, ValuesUnderTheProgramsEditList) {
    const record_case cases[] = {
        {"(1x,f8.3)", bits(4.5f), "    4.500"},
        {"(1x,f8.3)", bits(-4.5f), "   -4.500"},
        // Below 1: no zero in front of the point.
        {"(1x,f8.3)", bits(0.5f), "     .500"},
        {"(1x,f8.3)", bits(0.0f), "     .000"},
        {"(1x,f8.3)", bits(-0.0f), "     .000"},
        // Negative values that round to zero show no sign.
        {"(1x,f8.3)", bits(-0.0004f), "     .000"},
        {"(1x,f8.3)", bits(-0.0006f), "    -.001"},
        // A tie on the decimal digits rounds away from zero; 0.0025 as a
        // single is just below the tie.
        {"(1x,f8.3)", bits(0.0625f), "     .063"},
        {"(1x,f8.3)", bits(0.0025f), "     .002"},
        // All eight columns, then one too many.
        {"(1x,f8.3)", bits(-123.5f), " -123.500"},
        {"(1x,f8.3)", bits(12345.678f), " ********"},
        {"(1x,f8.3)", bits(9999.9999f), " ********"},
        // Rounding carries into a new place: 999.9999 becomes 1000.000.
        {"(1x,f8.3)", bits(999.9999f), " 1000.000"},
        {"(1x,f8.3)", bits(999.9994f), "  999.999"},
        // Spelling of the list.
        {"(1X,F8.3)", bits(4.5f), "    4.500"},
        {"( 1 x , f 8 . 3 )", bits(4.5f), "    4.500"},
        {"(  1x,f8  .3)", bits(-4.5f), "   -4.500"},
        // Seven significant digits, then zeros.
        {"(f12.3)", bits(12345.678f), "   12345.680"},
        {"(1x,f14.6)", bits(0.1f), "        .100000"},
        {"(1x,f14.10)", bits(0.1f), "    .1000000000"},
        // No digit after the point: one before it.
        {"(f5.0)", bits(0.5f), "   1."},
        {"(f5.0)", bits(0.3f), "   0."},
        {"(f5.0)", bits(4.5f), "   5."},
        {"(f5.0)", bits(-0.3f), "   0."},
        {"(f5.0)", bits(-0.5f), "  -1."},
        // Exactly w long, and one short of it.
        {"(1x,f3.1)", bits(1.5f), " 1.5"},
        {"(1x,f2.1)", bits(1.5f), " **"},
        {"(1x,f4.1)", bits(-1.5f), " -1.5"},
        {"(1x,f3.1)", bits(-1.5f), " ***"},
        // A repeat count on F.
        {"(1x,3f8.3)", bits(4.5f), "    4.500"},
    };
    for (const build_description* build : both_builds) {
        for (const record_case& c : cases) {
            EXPECT_EQ(write(*build, c.list, {c.value}), records({c.record}))
                << build->name << " " << c.list << " " << std::hex << c.value;
        }
    }
}

// Infinities and NaNs: arithtest writes the marker field, the marker text
// with an asterisk for its "1" cut or filled with asterisks to w, and no
// sign; arithtest2 lays the marker text out as the digits of 0.1#INF x 10^1
// with the sign of the value, by the ordinary steps.
TEST_F(FormattedOutput, MarkersOfBothBuilds) {
    struct marker_case {
        const build_description* build;
        const char* list;
        std::uint32_t value;
        const char* record;
    };
    const marker_case cases[] = {
        {&arithtest_build, "(1x,f8.3)", plus_infinity, " *#INF***"},
        {&arithtest_build, "(1x,f8.3)", minus_infinity, " *#INF***"},
        {&arithtest_build, "(1x,f8.3)", negative_indefinite, " *#IND***"},
        {&arithtest_build, "(1x,f8.3)", positive_quiet_nan, " *#NAN***"},
        {&arithtest_build, "(1x,f8.3)", nan_with_payload, " *#NAN***"},
        // Cut to w, and exactly five.
        {&arithtest_build, "(1x,f3.1)", plus_infinity, " *#I"},
        {&arithtest_build, "(1x,f5.1)", minus_infinity, " *#INF"},
        {&arithtest_build, "(1x,f1.0)", plus_infinity, " *"},
        {&arithtest2_build, "(1x,f8.3)", plus_infinity, "    1.#IN"},
        {&arithtest2_build, "(1x,f8.3)", minus_infinity, "   -1.#IN"},
        {&arithtest2_build, "(1x,f8.3)", positive_quiet_nan, "    1.#IN"},
        {&arithtest2_build, "(1x,f8.3)", negative_indefinite, "   -1.#IN"},
        {&arithtest2_build, "(1x,f8.3)", nan_with_payload, "    1.#NA"},
        // Fewer places than the marker has: cut, never rounded.
        {&arithtest2_build, "(1x,f8.0)", plus_infinity, "       1."}, // 7 blanks
        {&arithtest2_build, "(1x,f3.1)", plus_infinity, " 1.#"},
        // More places: the marker, then zeros.
        {&arithtest2_build, "(1x,f10.5)", plus_infinity, "    1.#INF0"},
        {&arithtest2_build, "(1x,f4.3)", minus_infinity, " ****"},
    };
    for (const marker_case& c : cases) {
        EXPECT_EQ(write(*c.build, c.list, {c.value}), records({c.record}))
            << c.build->name << " " << c.list << " " << std::hex << c.value;
    }
}

TEST_F(FormattedOutput, ItemsAndRecordsOfAStatement) {
    for (const build_description* build : both_builds) {
        SCOPED_TRACE(build->name);
        // Two items: one record per pass of the list.
        EXPECT_EQ(write(*build, "(1x,f8.3)", {bits(4.5f), bits(-4.5f)}),
                  records({"    4.500", "   -4.500"}));
        // No item: the end operation carries out 1x and ends the record.
        EXPECT_EQ(write(*build, "(1x,f8.3)", {}), records({" "}));
        // What follows the last item's F is carried out at the end.
        EXPECT_EQ(write(*build, "(f8.3,1x)", {bits(4.5f)}), records({"   4.500 "}));
        // The limit may end right at the closing parenthesis.
        EXPECT_EQ(write(*build, "(1x,f8.3)\r", {bits(4.5f)}, 9), records({"    4.500"}));
        // The end walk stops at the next F and carries out nothing after it.
        EXPECT_EQ(write(*build, "(1x,f4.1,2x,f4.1,3x)", {bits(1.0f)}), records({"  1.0  "}));
        // A repeated F serves the next item without reading on.
        EXPECT_EQ(write(*build, "(1x,2f4.1,2x)", {bits(1.0f), bits(2.0f)}),
                  records({"  1.0 2.0  "}));
        EXPECT_EQ(write(*build, "(1x,2f4.1,2x)", {bits(1.0f)}), records({"  1.0"}));
        // Blanks between digits belong to the number.
        EXPECT_EQ(write(*build, "(1 2x,f1 0.2)", {bits(1.0f)}),
                  records({std::string(12, ' ') + "      1.00"}));
    }
}

TEST_F(FormattedOutput, XDescriptor) {
    // Without a count: one blank in arithtest (arithtest2 fails, see the
    // end-to-end tests).
    EXPECT_EQ(write(arithtest_build, "(x,f4.1)", {bits(1.0f)}), records({"  1.0"}));
    for (const build_description* build : both_builds) {
        SCOPED_TRACE(build->name);
        EXPECT_EQ(write(*build, "(3x,f4.1)", {bits(1.0f)}), records({"    1.0"}));
        // A count of 0, and one that wraps to a negative value, move nowhere.
        EXPECT_EQ(write(*build, "(0x,f4.1)", {bits(1.0f)}), records({" 1.0"}));
        EXPECT_EQ(write(*build, "(40000x,f4.1)", {bits(1.0f)}), records({" 1.0"}));
        // 65537 wraps to 1.
        EXPECT_EQ(write(*build, "(65537x,f4.1)", {bits(1.0f)}), records({"  1.0"}));
        // A count longer than the record buffer leaves in pieces.
        EXPECT_EQ(write(*build, "(300x,f4.1)", {bits(1.0f)}),
                  records({std::string(300, ' ') + " 1.0"}));
    }
}

TEST_F(FormattedOutput, Reversion) {
    for (const build_description* build : both_builds) {
        SCOPED_TRACE(build->name);
        // No group: the whole list again, X after the last F at the end.
        EXPECT_EQ(write(*build, "(1x,f5.1,2x,f5.1)", {bits(1.0f), bits(2.0f), bits(3.0f)}),
                  records({"   1.0    2.0", "   3.0  "}));
        // A level-2 group holding F: reading resumes at it, with its count.
        EXPECT_EQ(write(*build, "(f4.1,2(1x,f4.1))",
                        {bits(1.0f), bits(2.0f), bits(3.0f), bits(4.0f), bits(5.0f), bits(6.0f)}),
                  records({" 1.0  2.0  3.0", "  4.0  5.0", "  6.0 "}));
        // Of two such groups the last one counts.
        EXPECT_EQ(
            write(*build, "(2(f4.1),(1x,f4.1))", {bits(1.0f), bits(2.0f), bits(3.0f), bits(4.0f)}),
            records({" 1.0 2.0  3.0", "  4.0"}));
        // A group without F is no reversion point.
        EXPECT_EQ(write(*build, "(1x,f4.1,(2x))", {bits(1.0f), bits(2.0f)}),
                  records({"  1.0  ", "  2.0  "}));
        // An F in a deeper group makes its level-2 group the point.
        EXPECT_EQ(write(*build, "(1x,(2x,(f4.1)))", {bits(1.0f), bits(2.0f)}),
                  records({"    1.0", "   2.0"}));
    }
}

TEST_F(FormattedOutput, Groups) {
    for (const build_description* build : both_builds) {
        SCOPED_TRACE(build->name);
        EXPECT_EQ(write(*build, "(2(1x,f4.1),1x)", {bits(1.0f), bits(2.0f)}),
                  records({"  1.0  2.0 "}));
        // Counts of 0 or 1 run a group once.
        EXPECT_EQ(write(*build, "(0(1x,f4.1),2x)", {bits(1.0f)}), records({"  1.0  "}));
        // Eight levels are allowed.
        EXPECT_EQ(write(*build, "(1x,(((((((f4.1))))))))", {bits(1.0f)}), records({"  1.0"}));
        EXPECT_EQ(write(*build, "(3(2(1x)),f4.1)", {bits(1.0f)}),
                  records({std::string(6, ' ') + " 1.0"}));
    }
}

// A list of 32767 bytes and more: the ")" at position 32767 is read and
// nothing after it; the position does not wrap.
TEST_F(FormattedOutput, ListAtTheLargestLimit) {
    std::string list = "(1x,f8.3";
    list += std::string(32767 - 1 - list.size(), ' ');
    list += ")";
    ASSERT_EQ(list.size(), 32767u);
    list += "q)";
    for (const build_description* build : both_builds) {
        EXPECT_EQ(write(*build, list, {bits(4.5f)}), records({"    4.500"})) << build->name;
    }
}

// Widths and fraction counts at the edges of what can be built.
TEST_F(FormattedOutput, WideFields) {
    for (const build_description* build : both_builds) {
        SCOPED_TRACE(build->name);
        // A width above the capacity: blanks, then the text.
        EXPECT_EQ(write(*build, "(1x,f200.3)", {bits(4.5f)}),
                  records({std::string(196, ' ') + "4.500"}));
        EXPECT_EQ(write(*build, "(1x,f300.3)", {bits(4.5f)}),
                  records({std::string(296, ' ') + "4.500"}));
        // A fraction count so large that the text cannot be built.
        EXPECT_EQ(write(*build, "(1x,f8.32767)", {bits(4.5f)}), records({" ********"}));
        // d wraps to a negative count.
        EXPECT_EQ(write(*build, "(1x,f8.40000)", {bits(4.5f)}), records({" ********"}));
        EXPECT_EQ(write(*build, "(1x,f8.65535)", {bits(4.5f)}), records({" ********"}));
        // A width that wraps to 9.
        EXPECT_EQ(write(*build, "(1x,f65545.3)", {bits(4.5f)}),
                  records({std::string(5, ' ') + "4.500"}));
    }
}

// The longest text that can be built: 136 characters in arithtest2, 255 in
// arithtest; one more and the field is asterisks.
TEST_F(FormattedOutput, FieldCapacity) {
    const auto zeros = [](std::size_t n) { return std::string(n, '0'); };
    const auto blanks = [](std::size_t n) { return std::string(n, ' '); };
    EXPECT_EQ(write(arithtest2_build, "(1x,f140.134)", {bits(1.5f)}),
              records({blanks(5) + "1.5" + zeros(133)}));
    EXPECT_EQ(write(arithtest2_build, "(1x,f140.135)", {bits(0.5f)}),
              records({blanks(5) + ".5" + zeros(134)}));
    EXPECT_EQ(write(arithtest2_build, "(1x,f140.133)", {bits(-1.5f)}),
              records({blanks(5) + "-1.5" + zeros(132)}));
    EXPECT_EQ(write(arithtest2_build, "(1x,f140.135)", {bits(1.5f)}),
              records({" " + std::string(140, '*')}));
    EXPECT_EQ(write(arithtest2_build, "(1x,f140.134)", {bits(-1.5f)}),
              records({" " + std::string(140, '*')}));
    EXPECT_EQ(write(arithtest_build, "(1x,f140.135)", {bits(1.5f)}),
              records({blanks(4) + "1.5" + zeros(134)}));
    EXPECT_EQ(write(arithtest_build, "(1x,f260.253)", {bits(1.5f)}),
              records({blanks(6) + "1.5" + zeros(252)}));
    EXPECT_EQ(write(arithtest_build, "(1x,f260.254)", {bits(1.5f)}),
              records({" " + std::string(260, '*')}));
    // A field for which fewer than w bytes are left in the record buffer is
    // built apart from it: a text wider than w is still asterisks, one of
    // exactly w characters still the value.
    for (const build_description* build : both_builds) {
        EXPECT_EQ(write(*build, "(126x,f8.3)", {bits(-80000000.0f)}),
                  records({blanks(126) + std::string(8, '*')}))
            << build->name;
        EXPECT_EQ(write(*build, "(126x,f8.3)", {bits(-800.0f)}),
                  records({blanks(126) + "-800.000"}))
            << build->name;
        EXPECT_EQ(write(*build, "(126x,f8.3)", {bits(-80.0f)}), records({blanks(126) + " -80.000"}))
            << build->name;
    }
}

// The value converted by the build's method and laid out by the plain steps.
std::string plain_field(std::uint32_t value, std::int32_t w, std::int32_t d,
                        const build_description& build) {
    const conversion_result converted = to_decimal_digits_bits(double_bits_from_real(value), build);
    return test_support::plain_fixed_field(converted.record, w, d, build.field_capacity);
}

// Every F field of widths 1 to 20 and d from 0 to 10 is the plain layout's,
// wherever it lands in the record: at the start, in the middle, with just
// eight bytes left in the record buffer, and with fewer than eight, where
// no field is built in place. The values: seeded numbers of every
// magnitude, and numbers whose rounding carries.
TEST_F(FormattedOutput, FieldsOfEveryShortWidthAreThePlainLayout) {
    std::vector<std::uint32_t> values = {
        bits(4.5f),     bits(-4.5f), bits(0.0f),       bits(-0.0f),  bits(9.9996f), bits(-0.0005f),
        bits(0.00049f), bits(99.5f), bits(-999999.9f), bits(1e-30f), bits(3e38f),   0x00000001u};
    std::mt19937 engine(31);
    while (values.size() < 48) {
        const auto pattern = static_cast<std::uint32_t>(engine());
        if ((pattern & 0x7F800000u) != 0x7F800000u) { // a number
            values.push_back(pattern);
        }
    }
    for (const build_description* build : both_builds) {
        for (const int lead : {1, 60, 120, 124}) {
            for (std::int32_t w = 1; w <= 20; ++w) {
                for (std::int32_t d = 0; d <= 10; ++d) {
                    const std::string list = "(" + std::to_string(lead) + "x,f" +
                                             std::to_string(w) + "." + std::to_string(d) + ")";
                    console_capture capture(*build);
                    console_state = console_state_kind::after_output;
                    for (const std::uint32_t value : values) {
                        capture.clear();
                        formatted_write_begin(0, 0, 32767, list.data(), list.size());
                        formatted_write_real4(Real{value});
                        formatted_write_end();
                        ASSERT_EQ(capture.bytes(),
                                  "\r\n" + std::string(static_cast<std::size_t>(lead - 1), ' ') +
                                      plain_field(value, w, d, *build))
                            << build->name << " " << list << " " << std::hex << value;
                    }
                }
            }
        }
    }
}

// A unit that is not open for formatted transfer: error 1231 with category
// 3. No driver statement can make the console unit so, hence a death test
// with the report routed to standard error.
void write_to_stderr_instead(const char* list) {
    test_support::write_console_to_stderr();
    record_guard();
    console_unit->formatted = false;
    formatted_write_begin(0, 0, 32767, list, std::strlen(list));
    std::fputs("begin returned", stderr);
}

TEST(FormattedOutputDeathTest, UnformattedUnitFailsWith1231) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const build_description* build : both_builds) {
        console_capture capture(*build);
        EXPECT_EXIT(write_to_stderr_instead("(1x,f8.3)"), ::testing::ExitedWithCode(1),
                    "^\r\n\\? Error: Operation error in file USER\r\n"
                    "  Error Code 1231, Status  0003\r\nPC = ")
            << build->name;
    }
}

// A statement that names another unit than 0, the console, or asks for
// another transfer than output (direction or options 0) finds no unit open
// for it: error 1231 with category 3, the report on the console unit.
struct unit_case {
    const char* what;
    void (*begin)();
};

const unit_case* running_unit_case = nullptr;

void begin_to_stderr_instead() {
    test_support::write_console_to_stderr();
    record_guard();
    running_unit_case->begin();
    std::fputs("begin returned", stderr);
}

TEST(FormattedOutputDeathTest, AnotherUnitOrDirectionFailsWith1231) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    static constexpr char list[] = "(1x,f8.3)";
    const unit_case cases[] = {
        {"formatted, unit 1", [] { formatted_write_begin(1, 0, 32767, list, sizeof list - 1); }},
        {"formatted, unit -1", [] { formatted_write_begin(-1, 0, 32767, list, sizeof list - 1); }},
        {"formatted, direction 1",
         [] { formatted_write_begin(0, 1, 32767, list, sizeof list - 1); }},
        {"list, unit 6", [] { list_write_begin(6, 0); }},
        {"list, options 1", [] { list_write_begin(0, 1); }},
    };
    for (const build_description* build : both_builds) {
        for (const unit_case& c : cases) {
            console_capture capture(*build);
            running_unit_case = &c;
            EXPECT_EXIT(begin_to_stderr_instead(), ::testing::ExitedWithCode(1),
                        "^\r\n\\? Error: Operation error in file USER\r\n"
                        "  Error Code 1231, Status  0003\r\nPC = ")
                << build->name << " " << c.what;
        }
    }
}

} // namespace
} // namespace arith
