// List-directed items: texts laid into 79 columns, real fields of fixed width
// after a separator blank, each build's widths and rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conout/list_output.hpp"
#include "support/capture.hpp"

namespace arith {
namespace {

using test_support::console_capture;
using writes = std::vector<std::string>;

// The bytes of one list-directed statement written after an earlier record,
// without the line end in front of it.
std::string list_record(const build_description& build, const std::vector<Real>& values) {
    console_capture capture(build);
    list_write_begin(0, 0);
    list_write_character(1, "x");
    list_write_end();
    capture.clear();
    list_write_begin(0, 0);
    for (const Real v : values) {
        list_write_real4(v);
    }
    list_write_end();
    std::string out = capture.bytes();
    EXPECT_EQ(out.substr(0, 2), "\r\n");
    return out.substr(2);
}

struct field_case {
    std::uint32_t bits;
    std::string arithtest; // the field, without the separator blank
    std::string arithtest2;
};

std::string blanks(int n) {
    return std::string(static_cast<std::size_t>(n), ' ');
}

const field_case worked_fields[] = {
    {0x40900000, blanks(8) + "4.5000000", blanks(7) + "4.5000000"},             // 4.5
    {0x00000000, blanks(9) + ".0000000", " 0.000000E+000"},                     // 0.0
    {0x80000000, blanks(9) + ".0000000", " 0.000000E+000"},                     // -0.0
    {0xBFC00000, blanks(7) + "-1.5000000", blanks(6) + "-1.5000000"},           // -1.5
    {0x42C80000, blanks(6) + "100.0000000", blanks(5) + "100.0000000"},         // 100.0
    {0x3F000000, " 5.000000E-001", " 5.000000E-001"},                           // 0.5
    {0x501502F9, " 1.000000E+010", " 1.000000E+010"},                           // 1.0E+10
    {0x3727C5AC, " 1.000000E-005", " 1.000000E-005"},                           // 1.0E-5
    {0xBA83126F, "-1.000000E-003", "-1.000000E-003"},                           // -0.001
    {0x4B3C614E, " 12345680.0000000", "12345680.0000000"},                      // 12345678.0
    {0x410E6666, blanks(8) + "8.9000000", blanks(7) + "8.9000000"},             // 8.9
    {0x3F2AAAAB, " 6.666667E-001", " 6.666667E-001"},                           // 2/3
    {0x4CBEBC20, " 1.000000E+008", " 1.000000E+008"},                           // 1.0E+8
    {0x4CBEBC1F, " 99999990.0000000", "99999990.0000000"},                      // just below 1.0E+8
    {0x3F7FFFFF, " 9.999999E-001", " 9.999999E-001"},                           // just below 1
    {0x4B18967F, blanks(2) + "9999999.0000000", blanks(1) + "9999999.0000000"}, // seven nines
    {0x3F800000, blanks(8) + "1.0000000", blanks(7) + "1.0000000"},             // 1.0
    {0x00000001, " 1.401298E-045", " 1.401298E-045"}, // smallest subnormal
    {0x7F7FFFFF, " 3.402823E+038", " 3.402823E+038"}, // largest normal
    // A negative value of eight integer digits: one column too many for the
    // 16-column fixed field.
    {0xCB3C614E, "-12345680.0000000", std::string(16, '*')},
    // Infinities and NaNs: arithtest's marker field, arithtest2's fixed form.
    {0x7F800000, "*#INF*********", blanks(7) + "1.#INF000"},
    {0xFF800000, "*#INF*********", blanks(6) + "-1.#INF000"},
    {0x7FC00000, "*#NAN*********", blanks(7) + "1.#IND000"},
    {0xFFC00000, "*#IND*********", blanks(6) + "-1.#IND000"},
    {0x7F800001, "*#NAN*********", blanks(7) + "1.#NAN000"},
    {0xFFFFFFFF, "*#NAN*********", blanks(6) + "-1.#NAN000"},
};

TEST(ListReal, WorkedFieldsOfEveryClassInBothBuilds) {
    for (const field_case& c : worked_fields) {
        EXPECT_EQ(list_record(arithtest_build, {Real{c.bits}}), " " + c.arithtest)
            << std::hex << c.bits;
        EXPECT_EQ(list_record(arithtest2_build, {Real{c.bits}}), " " + c.arithtest2)
            << std::hex << c.bits;
    }
}

TEST(ListReal, AFieldThatDoesNotFitWithItsSeparatorStartsANewRecord) {
    // 63 columns of text leave 16: too few for a 16-column field and its
    // separator.
    console_capture capture(arithtest2_build);
    list_write_begin(0, 0);
    list_write_character(63, std::string(63, 'a').c_str());
    list_write_real4(Real{0x40900000});
    list_write_end();
    EXPECT_EQ(capture.writes(), (writes{std::string(63, 'a'), "\r\n", blanks(8) + "4.5000000"}));

    capture.clear();
    list_write_begin(0, 0);
    list_write_character(62, std::string(62, 'b').c_str());
    list_write_real4(Real{0x40900000});
    list_write_end();
    // 17 columns are left: the field and its separator fit.
    EXPECT_EQ(capture.writes(), (writes{"\r\n", std::string(62, 'b') + blanks(8) + "4.5000000"}));
}

TEST(ListReal, SeveralItemsShareTheRecord) {
    EXPECT_EQ(list_record(arithtest_build, {Real{0x40900000}, Real{0x3F000000}}),
              blanks(9) + "4.5000000  5.000000E-001");
}

TEST(ListText, IsWrittenAsStoredAndSplitAfter79Columns) {
    console_capture capture(arithtest_build);
    list_write_begin(0, 0);
    list_write_character(1, "x");
    list_write_end();
    capture.clear();
    std::string text;
    for (int i = 0; i < 100; ++i) {
        text.push_back(static_cast<char>('A' + i % 26));
    }
    list_write_begin(0, 0);
    list_write_character(100, text.c_str());
    list_write_end();
    EXPECT_EQ(capture.writes(), (writes{"\r\n", text.substr(0, 79), "\r\n", text.substr(79)}));
    EXPECT_EQ(text.substr(79).size(), 21u);
}

TEST(ListText, KeepsLeadingAndTrailingBlanksAndAnEmptyTextWritesNothing) {
    console_capture capture(arithtest_build);
    list_write_begin(0, 0);
    list_write_character(12, " and divide!");
    list_write_character(0, "");
    list_write_character(3, "ab ");
    list_write_end();
    EXPECT_EQ(capture.writes(), (writes{" and divide!ab "}));
}

TEST(ListText, ExactlyAFullRecordThenMore) {
    console_capture capture(arithtest_build);
    list_write_begin(0, 0);
    list_write_character(79, std::string(79, 'x').c_str());
    list_write_character(1, "y");
    list_write_end();
    EXPECT_EQ(capture.writes(), (writes{std::string(79, 'x'), "\r\n", "y"}));
}

} // namespace
} // namespace arith
