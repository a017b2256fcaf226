// The edit-list reader remembers the walks of the last statement and replays
// them when the same statement runs again. Whatever can change a walk (the
// bytes of the list, the limit, the build's X rule, the number of items) must
// make the statement write exactly what it writes when nothing is
// remembered: the same records, cut into the same pieces, and the same error.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/build.hpp"
#include "conout/console_unit.hpp"
#include "conout/formatted_output.hpp"
#include "runtime/guard.hpp"
#include "support/capture.hpp"
#include "support/process.hpp"

namespace arith {
namespace {

using testing::console_capture;
using testing::process_result;
using testing::run_script;
using testing::shown;

constexpr std::uint32_t four_and_a_half = 0x40900000u; // 4.5
constexpr std::uint32_t minus_four_and_a_half = 0xC0900000u;
constexpr std::uint32_t one_and_a_half = 0x3FC00000u;   // 1.5
constexpr std::uint32_t two_and_a_half = 0x40200000u;   // 2.5
constexpr std::uint32_t three_and_a_half = 0x40600000u; // 3.5

// One statement on a console that has already written a record, so that
// each record shows as 0D 0A and its characters after the first. The list is
// passed as it is, without a terminator.
std::vector<std::string> statement_writes(const build_description& build, const char* list,
                                          std::size_t length,
                                          std::initializer_list<std::uint32_t> values,
                                          std::int16_t limit = 32767) {
    console_capture capture(build);
    console_state = console_state_kind::after_output;
    formatted_write_begin(0, 0, limit, list, length);
    for (const std::uint32_t v : values) {
        formatted_write_real4(Real{v});
    }
    formatted_write_end();
    return capture.writes();
}

std::string joined(const std::vector<std::string>& writes) {
    std::string all;
    for (const std::string& w : writes) {
        all += w;
    }
    return all;
}

struct memo_case {
    const char* list;
    std::initializer_list<std::uint32_t> values;
    const char* shows;
};

// Each statement three times in a row, after a statement of another list:
// the first run walks the list, the later ones may replay it. All three show
// the same, in the same pieces.
TEST(EditListMemo, RepeatedStatementsWriteWhatTheFirstWrote) {
    const memo_case cases[] = {
        {"(1x,f8.3)", {four_and_a_half}, "\r\n   4.500"},
        // More items than F descriptors: the walks after the first item are
        // made as usual, and the record ends between them.
        {"(1x,f8.3)", {four_and_a_half, minus_four_and_a_half}, "\r\n   4.500\r\n  -4.500"},
        {"(1x,f8.3)", {}, "\r\n"},
        // The end operation's walk puts the blank after the field.
        {"(f8.3,1x)", {four_and_a_half}, "\r\n  4.500 "},
        // Without an item the first walk is the end operation's.
        {"(2x,f5.1)", {}, "\r\n "},
        {"(2x,f5.1)", {one_and_a_half}, "\r\n   1.5"},
        // A repeat count serves several items, then the list starts again.
        {"(2f6.2)", {one_and_a_half}, "\r\n 1.50"},
        {"(2f6.2)", {one_and_a_half, two_and_a_half}, "\r\n 1.50  2.50"},
        {"(2f6.2)", {one_and_a_half, two_and_a_half, three_and_a_half}, "\r\n 1.50  2.50\r\n 3.50"},
        // The end operation's walk goes round the group again: the blank of
        // its 1x ends the second record.
        {"(2(1x,f4.1),1x)",
         {one_and_a_half, two_and_a_half, three_and_a_half},
         "\r\n 1.5  2.5 \r\n 3.5 "},
        // Longer than what is remembered: walked every time.
        {"(1x,                                 f8.3)", {four_and_a_half}, "\r\n   4.500"},
    };
    const char* const other = "(f3.0)";
    for (const build_description* build : {&arithtest_build, &arithtest2_build}) {
        for (const memo_case& c : cases) {
            SCOPED_TRACE(std::string(build->name) + " " + c.list);
            statement_writes(*build, other, std::strlen(other), {four_and_a_half});
            const std::vector<std::string> first =
                statement_writes(*build, c.list, std::strlen(c.list), c.values);
            EXPECT_EQ(joined(first), c.shows) << shown(joined(first));
            for (int again = 0; again < 2; ++again) {
                EXPECT_EQ(statement_writes(*build, c.list, std::strlen(c.list), c.values), first);
            }
        }
    }
}

// Items after the first start where the walk before them stopped; such a
// walk, often one that goes round the list and ends a record, is replayed
// only from an equal state. Each statement must write what the same list
// writes when it is too long to be remembered (blanks after its "("), in
// the same pieces, however often it runs.
TEST(EditListMemo, ItemsAfterTheFirstWriteWhatAWalkWrites) {
    struct items_case {
        const char* list;
        int items;
    };
    const items_case cases[] = {
        {"(1x,f4.1,2x)", 4},
        // Reversion to a level-2 group: the walks of items 3 and 5 start at
        // the same place in the group but from other reversion points.
        {"(1x,f4.1,2(1x,f4.1))", 7},
        {"(2(2x,f4.1),1x)", 5},
        {"(3x,2f5.1,(f4.1,1x))", 6},
        {"(f3.0)", 3},
        // Fields that do not fit and fields that fill the record buffer.
        {"(60x,f5.1,70x)", 3},
    };
    const std::uint32_t values[] = {
        one_and_a_half,          two_and_a_half,  minus_four_and_a_half, three_and_a_half,
        0x461C4000u /* 10000 */, four_and_a_half, one_and_a_half};
    constexpr std::size_t padding = 40;
    for (const build_description* build : {&arithtest_build, &arithtest2_build}) {
        for (const items_case& c : cases) {
            SCOPED_TRACE(std::string(build->name) + " " + c.list);
            const std::string list = c.list;
            const std::string unremembered = "(" + std::string(padding, ' ') + list.substr(1);
            const auto run = [&](const std::string& text) {
                console_capture capture(*build);
                console_state = console_state_kind::after_output;
                formatted_write_begin(0, 0, 32767, text.data(), text.size());
                for (int item = 0; item < c.items; ++item) {
                    formatted_write_real4(Real{values[item]});
                }
                formatted_write_end();
                return capture.writes();
            };
            const std::vector<std::string> expected = run(unremembered);
            for (int again = 0; again < 3; ++again) {
                EXPECT_EQ(run(list), expected) << shown(joined(expected));
            }
        }
    }
    // One of them as it shows: the record ends in the walk of items 2 and 3,
    // after the blanks of its 2x and before those of its 1x.
    const char list[] = "(1x,f4.1,2x)";
    for (int again = 0; again < 2; ++again) {
        EXPECT_EQ(joined(statement_writes(arithtest_build, list, sizeof list - 1,
                                          {one_and_a_half, two_and_a_half, three_and_a_half})),
                  "\r\n 1.5  \r\n 2.5  \r\n 3.5  ");
    }
}

// The blanks of a replayed walk arrive in one piece; the record buffer must
// still fill, and go out, at the same byte as when they came one X at a time.
TEST(EditListMemo, BlanksPastTheRecordBuffer) {
    for (const char* list : {"(125x,f8.3)", "(100x,100x,f8.3)", "(2(70x),f8.3)"}) {
        SCOPED_TRACE(list);
        const std::vector<std::string> first =
            statement_writes(arithtest_build, list, std::strlen(list), {four_and_a_half});
        // 127 characters after the control character fill the buffer; the
        // rest follows at the end of the statement.
        const std::size_t blanks = std::strcmp(list, "(125x,f8.3)") == 0     ? 125
                                   : std::strcmp(list, "(2(70x),f8.3)") == 0 ? 140
                                                                             : 200;
        const std::string record = std::string(blanks, ' ') + "   4.500";
        ASSERT_EQ(first.size(), 3u);
        EXPECT_EQ(first[0], "\r\n");
        EXPECT_EQ(first[1], record.substr(1, 127));
        EXPECT_EQ(first[2], record.substr(128));
        for (int again = 0; again < 2; ++again) {
            EXPECT_EQ(statement_writes(arithtest_build, list, std::strlen(list), {four_and_a_half}),
                      first);
        }
    }
}

// The same buffer with other bytes in it is another list, even where the
// first walk does not look (the end operation's walk does).
TEST(EditListMemo, ListChangedInPlace) {
    char list[] = "(1x,f8.3,1x)";
    const std::size_t length = sizeof list - 1;
    EXPECT_EQ(joined(statement_writes(arithtest_build, list, length, {four_and_a_half})),
              "\r\n   4.500 ");
    EXPECT_EQ(joined(statement_writes(arithtest_build, list, length, {four_and_a_half})),
              "\r\n   4.500 ");
    list[9] = '3'; // "(1x,f8.3,3x)": only the end operation reads it
    EXPECT_EQ(joined(statement_writes(arithtest_build, list, length, {four_and_a_half})),
              "\r\n   4.500   ");
    list[1] = '2'; // "(2x,f8.3,3x)"
    EXPECT_EQ(joined(statement_writes(arithtest_build, list, length, {four_and_a_half})),
              "\r\n    4.500   ");
    list[5] = '5'; // "(2x,f5.3,3x)": 4.500 needs five columns
    EXPECT_EQ(joined(statement_writes(arithtest_build, list, length, {four_and_a_half})),
              "\r\n 4.500   ");
}

// A limit that cuts the list fails where it fails the first time, in the
// item's walk or in the end operation's, after the same statement ran whole.
TEST(EditListMemo, LimitAfterARememberedStatement) {
    struct limit_case {
        const char* list;
        const char* record; // as it shows
        const char* cut;    // the statement with the cutting limit
    };
    const limit_case cases[] = {
        {"(1x,f8.3)", "   4.500", R"x(format 8 "(1x,f8.3)" real4 4.5)x"},
        // The item's walk reads six characters; the end operation's needs
        // the ninth.
        {"(f8.3,1x)", "  4.500 ", R"x(format 8 "(f8.3,1x)" real4 4.5)x"},
    };
    for (const char* build : {"arithtest", "arithtest2"}) {
        for (const limit_case& c : cases) {
            SCOPED_TRACE(std::string(build) + " " + c.list);
            const std::string whole = std::string("format 32767 \"") + c.list + "\" real4 4.5";
            const std::string nine = std::string("format 9 \"") + c.list + "\" real4 4.5";
            const process_result r = run_script(build, {whole, whole, nine, c.cut});
            // The first record of the run owes nothing before it.
            const std::string record = c.record;
            std::string before = record;
            for (int more = 0; more < 2; ++more) {
                before += "\r\n";
                before += record;
            }
            ASSERT_GE(r.out.size(), before.size()) << shown(r.out);
            EXPECT_EQ(r.out.substr(0, before.size()), before) << shown(r.out);
            EXPECT_NE(r.out.find("Error Code 1200, Status  000E", before.size()), std::string::npos)
                << shown(r.out);
            EXPECT_EQ(r.status, 1);
        }
    }
}

// "X" without a count, remembered in the build that allows it, still fails
// with 1216 in the build that does not.
void remembered_in_one_build_then_the_other() {
    const char list[] = "(x,f8.3)";
    {
        console_capture capture(arithtest_build);
        for (int run = 0; run < 2; ++run) {
            formatted_write_begin(0, 0, 32767, list, sizeof list - 1);
            formatted_write_real4(Real{four_and_a_half});
            formatted_write_end();
        }
        if (capture.bytes() != "   4.500\r\n   4.500") {
            (void)std::fputs("arithtest wrote something else", stderr);
            return;
        }
    }
    console_capture capture(arithtest2_build);
    testing::write_console_to_stderr();
    formatted_write_begin(0, 0, 32767, list, sizeof list - 1);
    formatted_write_real4(Real{four_and_a_half});
    (void)std::fputs("the item returned", stderr);
}

TEST(EditListMemoDeathTest, XRuleOfTheBuild) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(remembered_in_one_build_then_the_other(), ::testing::ExitedWithCode(1),
                "^\r\n\\? Error: Data format error in file USER\r\n"
                "  Error Code 1216, Status  000E\r\nPC = ");
}

} // namespace
} // namespace arith
