// The edit-list reader translates a list into a table of steps at its first
// statement and walks the table in the statements after it. Whatever can
// change a walk (the bytes of the list, the limit, the build's X rule, the
// number of items) must make the statement write exactly what the walk of
// the list as written writes: the same records, cut into the same pieces,
// and the same error in its turn. A list longer than a table keeps is read
// as written, so the same list with blanks after its "(" is the plain walk.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/build.hpp"
#include "base/platform.hpp"
#include "conout/console_unit.hpp"
#include "conout/edit_list.hpp"
#include "conout/formatted_output.hpp"
#include "conout/record.hpp"
#include "runtime/guard.hpp"
#include "runtime/lifecycle.hpp"
#include "support/capture.hpp"
#include "support/process.hpp"

namespace arith {
namespace {

using test_support::console_capture;
using test_support::process_result;
using test_support::run_script;
using test_support::shown;

constexpr std::uint32_t four_and_a_half = 0x40900000u; // 4.5
constexpr std::uint32_t minus_four_and_a_half = 0xC0900000u;
constexpr std::uint32_t one_and_a_half = 0x3FC00000u;   // 1.5
constexpr std::uint32_t two_and_a_half = 0x40200000u;   // 2.5
constexpr std::uint32_t three_and_a_half = 0x40600000u; // 3.5

// Statements one after another on one console that has already written a
// record, so that each record shows as 0D 0A and its characters after the
// first. No list is translated at first, and each statement leaves its
// table for the next, as in a run. A list is passed as it is, without a
// terminator.
class session {
  public:
    explicit session(const build_description& build) : capture_(build) {
        console_state = console_state_kind::after_output;
    }

    // The write calls of one statement.
    std::vector<std::string> statement(const char* list, std::size_t length,
                                       std::span<const std::uint32_t> values,
                                       std::int16_t limit = 32767) {
        capture_.clear();
        formatted_write_begin(0, 0, limit, list, length);
        for (const std::uint32_t v : values) {
            formatted_write_real4(Real{v});
        }
        formatted_write_end();
        return capture_.writes();
    }
    std::vector<std::string> statement(const char* list, std::size_t length,
                                       std::initializer_list<std::uint32_t> values,
                                       std::int16_t limit = 32767) {
        return statement(list, length, std::span(values.begin(), values.size()), limit);
    }

  private:
    console_capture capture_;
};

// The same list read as written: blanks after its "(" make it longer than
// a table keeps, and a limit below the largest moves with them.
constexpr std::size_t padding = 40;
std::string padded(const std::string& list) {
    return "(" + std::string(padding, ' ') + list.substr(1);
}
std::int16_t padded_limit(std::int16_t limit) {
    return limit == 32767 ? limit : static_cast<std::int16_t>(limit + padding);
}

std::string joined(const std::vector<std::string>& writes) {
    std::string all;
    for (const std::string& w : writes) {
        all += w;
    }
    return all;
}

struct repeated_case {
    const char* list;
    std::initializer_list<std::uint32_t> values;
    const char* shows;
};

// Each statement three times in a row, after a statement of another list:
// the first translates the list, the later ones walk its table. All three
// show the same, in the same pieces.
TEST(EditListTable, RepeatedStatementsWriteWhatTheFirstWrote) {
    const repeated_case cases[] = {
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
        // Longer than a table keeps: read as written every time.
        {"(1x,                                 f8.3)", {four_and_a_half}, "\r\n   4.500"},
    };
    const char* const other = "(f3.0)";
    for (const build_description* build : {&arithtest_build, &arithtest2_build}) {
        for (const repeated_case& c : cases) {
            SCOPED_TRACE(std::string(build->name) + " " + c.list);
            session run(*build);
            run.statement(other, std::strlen(other), {four_and_a_half});
            const std::vector<std::string> first =
                run.statement(c.list, std::strlen(c.list), c.values);
            EXPECT_EQ(joined(first), c.shows) << shown(joined(first));
            for (int again = 0; again < 2; ++again) {
                EXPECT_EQ(run.statement(c.list, std::strlen(c.list), c.values), first);
            }
        }
    }
}

// Items after the first start where the walk before them stopped, often
// after a walk that goes round the list and ends a record. Each statement
// must write what the plain walk writes, in the same pieces, however often
// it runs.
TEST(EditListTable, ItemsAfterTheFirstWriteWhatThePlainWalkWrites) {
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
    for (const build_description* build : {&arithtest_build, &arithtest2_build}) {
        for (const items_case& c : cases) {
            SCOPED_TRACE(std::string(build->name) + " " + c.list);
            const std::string list = c.list;
            const std::string plain = padded(list);
            const std::span<const std::uint32_t> items(values, static_cast<std::size_t>(c.items));
            session run(*build);
            const std::vector<std::string> expected =
                run.statement(plain.data(), plain.size(), items);
            EXPECT_FALSE(edit_list.tabled);
            for (int again = 0; again < 3; ++again) {
                EXPECT_EQ(run.statement(list.data(), list.size(), items), expected)
                    << shown(joined(expected));
                EXPECT_TRUE(edit_list.tabled);
            }
        }
    }
    // One of them as it shows: the record ends in the walk of items 2 and 3,
    // after the blanks of its 2x and before those of its 1x.
    const char list[] = "(1x,f4.1,2x)";
    session run(arithtest_build);
    for (int again = 0; again < 2; ++again) {
        EXPECT_EQ(joined(run.statement(list, sizeof list - 1,
                                       {one_and_a_half, two_and_a_half, three_and_a_half})),
                  "\r\n 1.5  \r\n 2.5  \r\n 3.5  ");
    }
}

// The blanks of a table's run arrive in one piece; the record buffer must
// still fill, and go out, at the same byte as when they came one X at a time.
TEST(EditListTable, BlanksPastTheRecordBuffer) {
    for (const char* list : {"(125x,f8.3)", "(100x,100x,f8.3)", "(2(70x),f8.3)"}) {
        SCOPED_TRACE(list);
        session run(arithtest_build);
        const std::vector<std::string> first =
            run.statement(list, std::strlen(list), {four_and_a_half});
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
            EXPECT_EQ(run.statement(list, std::strlen(list), {four_and_a_half}), first);
        }
    }
}

// The same buffer with other bytes in it is another list, even where the
// first walk does not look (the end operation's walk does).
TEST(EditListTable, ListChangedInPlace) {
    char list[] = "(1x,f8.3,1x)";
    const std::size_t length = sizeof list - 1;
    session run(arithtest_build);
    EXPECT_EQ(joined(run.statement(list, length, {four_and_a_half})), "\r\n   4.500 ");
    EXPECT_EQ(joined(run.statement(list, length, {four_and_a_half})), "\r\n   4.500 ");
    list[9] = '3'; // "(1x,f8.3,3x)": only the end operation reads it
    EXPECT_EQ(joined(run.statement(list, length, {four_and_a_half})), "\r\n   4.500   ");
    list[1] = '2'; // "(2x,f8.3,3x)"
    EXPECT_EQ(joined(run.statement(list, length, {four_and_a_half})), "\r\n    4.500   ");
    list[5] = '5'; // "(2x,f5.3,3x)": 4.500 needs five columns
    EXPECT_EQ(joined(run.statement(list, length, {four_and_a_half})), "\r\n 4.500   ");
}

// A limit that cuts the list fails where it fails the first time, in the
// item's walk or in the end operation's, after the same statement ran whole.
TEST(EditListTable, LimitAfterATranslatedStatement) {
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

// "X" without a count, translated in the build that allows it, still fails
// with 1216 in the build that does not.
void translated_in_one_build_then_the_other() {
    const char list[] = "(x,f8.3)";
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
    // The second statement walked the table.
    if (!edit_list.tabled) {
        (void)std::fputs("arithtest read the list as written", stderr);
        return;
    }
    select_build(arithtest2_build);
    test_support::write_console_to_stderr();
    formatted_write_begin(0, 0, 32767, list, sizeof list - 1);
    formatted_write_real4(Real{four_and_a_half});
    (void)std::fputs("the item returned", stderr);
}

TEST(EditListTableDeathTest, XRuleOfTheBuild) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(translated_in_one_build_then_the_other(), ::testing::ExitedWithCode(1),
                "^\r\n\\? Error: Data format error in file USER\r\n"
                "  Error Code 1216, Status  000E\r\nPC = ");
}

// ---- The same statements over the table and by the plain walk -----------

// Values that fill their fields, overflow them, round to zero and are no
// numbers at all, taken in turn by the items of the statements below.
constexpr std::uint32_t item_values[] = {
    four_and_a_half, minus_four_and_a_half, one_and_a_half, 0x461C4000u /* 10000 */,
    0x00000000u,     0x7F800000u /* inf */, two_and_a_half, 0xBA03126Fu /* -0.0005 */,
    0x7FC00000u,     three_and_a_half,
};

struct walked_list {
    const char* list;
    std::int16_t limit;
};

const walked_list walked_lists[] = {
    {"(1x,f8.3)", 32767},
    // The same list under a limit that reads all of it is the same table.
    {"(1x,f8.3)", 9},
    {"(1X,F8.3)", 32767},
    {"( 1 x , f 8 . 3 )", 32767},
    {"(f8.3,1x)", 32767},
    {"(2x,f5.1)", 32767},
    {"(2f6.2)", 32767},
    {"(3f5.1,1x)", 32767},
    // Reversion to the last level-2 group with an F descriptor, or to the
    // outer level when no group has one.
    {"(2(1x,f4.1),1x)", 32767},
    {"(1x,f4.1,2(1x,f4.1))", 32767},
    {"(2(2x,f4.1),1x)", 32767},
    {"(3x,2f5.1,(f4.1,1x))", 32767},
    {"(f4.1,2(1x))", 32767},
    {"(1x,2(2x,3(f4.1,1x)),f5.2)", 32767},
    {"(f3.0,(f3.0),(1x),2(f2.0))", 32767},
    // Four F descriptors: a pass of the list takes many steps.
    {"(f3.0,1x,f3.0,2x,f3.0,3x,f3.0)", 32767},
    // More fields in a pass than a table holds: read as written.
    {"(30(f2.0))", 32767},
    // Blanks and fields past the record buffer, fields wider than it.
    {"(60x,f5.1,70x)", 32767},
    {"(125x,f8.3)", 32767},
    {"(100x,100x,f8.3)", 32767},
    {"(2(70x),f8.3)", 32767},
    {"(1x,f200.1)", 32767},
    // Counts that wrap in 16 bits: 65535 to -1, which moves nowhere, and
    // 70000 to 4464; a run longer than a table keeps.
    {"(65535x,f3.0)", 32767},
    {"(70000x,f3.0)", 32767},
    {"(3(32767x),f3.0)", 32767},
    {"(f3.0)", 32767},
    // Longer than a table keeps.
    {"(1x,                                 f8.3)", 32767},
};

// The number of items of each statement, in the order they run for a list.
constexpr std::size_t item_counts[] = {1, 1, 0, 0, 2, 3, 3, 1, 7, 7, 0};

// Every statement of `walked_lists` with every item count, twice over: each
// list's statements follow each other, and then the whole round again, so
// that each new list is translated and met again. With `plain`, every list
// is read as written.
std::vector<std::vector<std::string>> walked_statements(const build_description& build,
                                                        bool plain) {
    std::vector<std::vector<std::string>> writes;
    session run(build);
    for (int round = 0; round < 2; ++round) {
        for (const walked_list& l : walked_lists) {
            const std::string list = plain ? padded(l.list) : l.list;
            const std::int16_t limit = plain ? padded_limit(l.limit) : l.limit;
            for (const std::size_t items : item_counts) {
                writes.push_back(
                    run.statement(list.data(), list.size(), std::span(item_values, items), limit));
            }
        }
    }
    return writes;
}

TEST(EditListTable, EveryStatementWritesWhatThePlainWalkWrites) {
    for (const build_description* build : {&arithtest_build, &arithtest2_build}) {
        SCOPED_TRACE(build->name);
        const std::vector<std::vector<std::string>> plain = walked_statements(*build, true);
        const std::vector<std::vector<std::string>> tabled = walked_statements(*build, false);
        ASSERT_EQ(tabled.size(), plain.size());
        for (std::size_t i = 0; i < tabled.size(); ++i) {
            const walked_list& l =
                walked_lists[(i / std::size(item_counts)) % std::size(walked_lists)];
            SCOPED_TRACE(std::string(l.list) + " limit " + std::to_string(l.limit) + ", " +
                         std::to_string(item_counts[i % std::size(item_counts)]) + " items");
            EXPECT_EQ(tabled[i], plain[i]) << shown(joined(plain[i]));
        }
    }
}

// Which lists have a table: those whose walk comes round within it. The
// others are read as written every time.
TEST(EditListTable, ListsThatHaveATable) {
    struct table_case {
        const char* list;
        bool tabled;
    };
    const table_case cases[] = {
        {"(1x,f8.3)", true},
        {"(1x)", true},
        {"(2(1x,f4.1),1x)", true},
        {"(f3.0,1x,f3.0,2x,f3.0,3x,f3.0)", true},
        {"(2x,q)", true},
        {"(30(f2.0))", false},
        {"(3(32767x),f3.0)", false},
        {"(1x,                                 f8.3)", false},
    };
    for (const table_case& c : cases) {
        SCOPED_TRACE(c.list);
        session run(arithtest_build);
        // Begun only: "(2x,q)" fails at its first item.
        formatted_write_begin(0, 0, 32767, c.list, std::strlen(c.list));
        EXPECT_EQ(edit_list.tabled, c.tabled);
        EXPECT_EQ(edit_list.table.translated, std::strlen(c.list) <= edit_table_text_size);
    }
}

// One statement of a run that ends: its list and the item counts of its
// statements, the last of which may end the run; and the write call that
// fails, or 0.
struct ending_case {
    const build_description* build;
    const char* list;
    std::int16_t limit;
    std::vector<std::size_t> items;
    unsigned long failing_write;
};

const ending_case* running_case = nullptr;
bool running_plain = false;
unsigned long writes_made = 0;

platform::write_outcome write_that_may_fail(const void* bytes, std::size_t count) {
    writes_made += 1;
    if (writes_made == running_case->failing_write) {
        return {0, ENOSPC};
    }
    return platform::host().write_stdout(bytes, count);
}

void run_ending_statements() {
    const ending_case& c = *running_case;
    static platform::host_calls calls;
    calls = platform::calls();
    calls.write_stdout = write_that_may_fail;
    platform::replace_calls(calls);
    const std::string list = running_plain ? padded(c.list) : c.list;
    const std::int16_t limit = running_plain ? padded_limit(c.limit) : c.limit;
    for (const std::size_t items : c.items) {
        formatted_write_begin(0, 0, limit, list.data(), list.size());
        for (std::size_t i = 0; i < items; ++i) {
            formatted_write_real4(Real{item_values[i % std::size(item_values)]});
        }
        formatted_write_end();
    }
}

[[noreturn]] void run_ending_case() {
    start_run(*running_case->build, run_ending_statements);
}

// Runs that end through the report while the list has a table: in a step
// reached for the first time after statements that walked the table, in
// what follows a walk that went round, and in a write of the table's records
// and blanks. They write what the plain walk writes and end as it ends.
TEST(EditListTable, RunsThatEndWriteWhatThePlainWalkWrites) {
    std::vector<ending_case> cases = {
        // The end operation's walk reaches "Q" once an item uses the second
        // F of "2f4.1"; the earlier statements walked the table.
        {&arithtest_build, "(2f4.1,q)", 32767, {1, 1, 2}, 0},
        // The item finds no F (1244).
        {&arithtest_build, "(1x)", 32767, {0, 0, 1}, 0},
        // Reversion into a group whose walk fails on its third item.
        {&arithtest2_build, "(f3.0,(2x,f4.1,q))", 32767, {2, 2, 3}, 0},
        // The item's walk reads past the limit the second time (1200).
        {&arithtest_build, "(1x,f8.3)", 8, {0, 0, 1}, 0},
        {&arithtest2_build, "(x,f8.3)", 32767, {1}, 0},
        // Too deep (1221), a zero repeat (1206), a count before ")" (1222).
        {&arithtest_build, "(1x,f3.0,(((((((1x)))))))", 32767, {1, 2}, 0},
        {&arithtest_build, "(f3.0,2x,0f3.0)", 32767, {1, 2}, 0},
        {&arithtest2_build, "(2(1x,f3.0,2))", 32767, {1, 2, 3}, 0},
    };
    // Every write of three statements that go round the list and of blanks
    // that fill the record buffer fails once, in each build.
    for (const build_description* build : {&arithtest_build, &arithtest2_build}) {
        for (unsigned long k = 1; k <= 12; ++k) {
            cases.push_back({build, "(1x,f4.1,2x)", 32767, {3, 3, 3}, k});
        }
        for (unsigned long k = 1; k <= 8; ++k) {
            cases.push_back({build, "(125x,f8.3)", 32767, {1, 1, 1}, k});
            cases.push_back({build, "(2(70x),f8.3,1x)", 32767, {1, 2, 2}, k});
        }
    }
    for (const ending_case& c : cases) {
        SCOPED_TRACE(std::string(c.build->name) + " " + c.list + " failing write " +
                     std::to_string(c.failing_write));
        running_case = &c;
        running_plain = true;
        const process_result plain = test_support::run_in_child(run_ending_case);
        running_plain = false;
        const process_result tabled = test_support::run_in_child(run_ending_case);
        EXPECT_EQ(tabled.writes, plain.writes) << shown(plain.out);
        EXPECT_EQ(tabled.err, plain.err);
        EXPECT_EQ(tabled.status, plain.status);
        EXPECT_EQ(tabled.signal, 0);
    }
    // What the first writes: two records, then the report in place of the
    // third, whose end operation fails (the report's last line shows where
    // the stack was, which is the build's business).
    running_case = &cases[0];
    const process_result q = test_support::run_in_child(run_ending_case);
    const std::string before_stack = "4.5\r\n4.5\r\n? Error: Data format error in file USER\r\n"
                                     "  Error Code 1205, Status  000E\r\nPC = 0000: 0000; ";
    EXPECT_EQ(q.out.substr(0, before_stack.size()), before_stack) << shown(q.out);
    EXPECT_EQ(q.status, 1);
}

// ---- Groups passed over whole, against the walk as written ---------------

struct walk_failed {
    std::uint16_t code;
};

// The walk as written, step for step, with every pass of every group read
// again. What it does goes to the record as a statement's would; the field
// of every item is " 1.5", the field of 1.5 under F4.1, the only F
// descriptor of the lists it reads. A failure throws its code.
class written_walk {
  public:
    written_walk(const std::string& list, bool x_needs_count)
        : list_(list), x_needs_count_(x_needs_count) {}

    void begin() {
        begin_console_record();
        if (significant() != '(') {
            throw walk_failed{1232};
        }
        group_start_[1] = position_;
        reversion_ = {position_, 1, 1};
    }
    void item() {
        next_descriptor();
        if (letter_ != 'F') {
            throw walk_failed{1244};
        }
        put_record_bytes(4, " 1.5");
    }
    void end() {
        data_seen_ = false;
        next_descriptor();
        end_record();
    }

  private:
    struct point {
        int position;
        int depth;
        int repeats;
    };

    char significant() {
        char c = ' ';
        while (c == ' ') {
            if (position_ > static_cast<int>(list_.size())) {
                throw walk_failed{1200};
            }
            c = list_[static_cast<std::size_t>(position_ - 1)];
            position_ += 1;
        }
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    // A number, or none when the next token is a character.
    std::optional<int> number() {
        const int at = position_;
        char c = significant();
        if (c < '0' || c > '9') {
            position_ = at;
            return std::nullopt;
        }
        int value = 0;
        while (c >= '0' && c <= '9') {
            value = (value * 10 + (c - '0')) & 0xFFFF;
            c = significant();
        }
        position_ -= 1;
        return value >= 0x8000 ? value - 0x10000 : value;
    }
    void next_descriptor() {
        if (pending_ > 1) {
            pending_ -= 1;
            return;
        }
        for (;;) {
            const std::optional<int> count = number();
            const int r = count.value_or(1);
            const char c = significant();
            if (c == 'X') {
                if (!count && x_needs_count_) {
                    throw walk_failed{1216};
                }
                if (r > 0) {
                    put_blanks(static_cast<std::size_t>(r));
                }
            } else if (c == ',') {
                if (count) {
                    throw walk_failed{1223};
                }
            } else if (c == '(') {
                if (depth_ == 8) {
                    throw walk_failed{1221};
                }
                if (depth_ == 1) {
                    group_has_data_ = false;
                }
                depth_ += 1;
                repeats_[depth_] = r;
                group_start_[depth_] = position_;
            } else if (c == ')') {
                if (count) {
                    throw walk_failed{1222};
                }
                if (depth_ == 2 && group_has_data_ && group_start_[2] != reversion_.position) {
                    reversion_ = {group_start_[2], 2, repeats_[2]};
                }
                if (repeats_[depth_] > 1) {
                    repeats_[depth_] -= 1;
                    position_ = group_start_[depth_];
                } else if (depth_ > 1) {
                    depth_ -= 1;
                } else if (!data_seen_) {
                    letter_ = ')';
                    return;
                } else {
                    end_record();
                    depth_ = reversion_.depth;
                    position_ = reversion_.position;
                    repeats_[depth_] = reversion_.repeats;
                    group_start_[depth_] = reversion_.position;
                }
            } else if (c == 'F') {
                const std::optional<int> w = number();
                if (!w) {
                    throw walk_failed{1207};
                }
                if (*w < 1) {
                    throw walk_failed{1208};
                }
                if (significant() != '.') {
                    throw walk_failed{1209};
                }
                if (!number()) {
                    throw walk_failed{1210};
                }
                if (r < 1) {
                    throw walk_failed{1206};
                }
                letter_ = 'F';
                pending_ = r;
                data_seen_ = true;
                group_has_data_ = true;
                return;
            } else {
                throw walk_failed{c == '.' ? std::uint16_t{1224} : std::uint16_t{1205}};
            }
        }
    }

    std::string list_;
    bool x_needs_count_;
    int position_ = 1;
    int depth_ = 1;
    int repeats_[9] = {0, 1};
    int group_start_[9] = {};
    point reversion_{};
    int pending_ = 1;
    char letter_ = 0;
    bool data_seen_ = false;
    bool group_has_data_ = false;
};

// A statement of `items` items of 1.5 by the written walk, on a console
// that has written a record; the error that ends it, or 0.
std::uint16_t written_statement(const build_description& build, const std::string& list,
                                std::size_t items, std::vector<std::string>& writes) {
    console_capture capture(build);
    console_state = console_state_kind::after_output;
    written_walk walk(list, build.x_needs_count);
    try {
        walk.begin();
        for (std::size_t i = 0; i < items; ++i) {
            walk.item();
        }
        walk.end();
    } catch (const walk_failed& failed) {
        return failed.code;
    }
    writes = capture.writes();
    return 0;
}

// Nested groups of every repeat count from 0 to 3, around contents that put
// no blank and reach no F descriptor and contents that do, with blanks and
// fields before and after: the table and the plain walk, which pass a
// quiet group over whole, write what the written walk writes, byte for
// byte and piece for piece.
TEST(EditListTable, GroupsThatDoNothingAreTheWrittenWalk) {
    const char* const contents[] = {"",    ",",    "0x",      "65535x", "1x",
                                    "2x,", "f4.1", "1x,f4.1", "(f4.1)", "2(0x)"};
    const char* const before[] = {"", "1x,"};
    const char* const after[] = {"", ",f4.1", ",2x"};
    const std::size_t item_choices[] = {0, 1, 2, 5};
    int compared = 0;
    for (int levels = 1; levels <= 3; ++levels) {
        for (int counts = 0; counts < (1 << (2 * levels)); ++counts) {
            for (const char* content : contents) {
                std::string groups = content;
                for (int level = 0; level < levels; ++level) {
                    groups = std::to_string((counts >> (2 * level)) & 3) + "(" + groups + ")";
                }
                for (const char* b : before) {
                    for (const char* a : after) {
                        const std::string list = std::string("(") + b + groups + a + ")";
                        for (const std::size_t items : item_choices) {
                            std::vector<std::string> expected;
                            if (written_statement(arithtest_build, list, items, expected) != 0) {
                                continue; // an item with no F descriptor
                            }
                            SCOPED_TRACE(list + ", " + std::to_string(items) + " items");
                            const std::vector<std::uint32_t> values(items, one_and_a_half);
                            session run(arithtest_build);
                            EXPECT_EQ(run.statement(list.data(), list.size(), values), expected)
                                << shown(joined(expected));
                            EXPECT_EQ(run.statement(list.data(), list.size(), values), expected);
                            const std::string plain = padded(list);
                            EXPECT_EQ(run.statement(plain.data(), plain.size(), values), expected);
                            compared += 1;
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(compared, 10000);
}

// The largest counts: the groups that do nothing are passed over at once,
// the statement writes what it writes with counts of 1.
TEST(EditListTable, LargestCountsOfGroupsThatDoNothing) {
    struct largest_case {
        const char* list;
        const char* ones; // the same list with every count 1
        std::size_t items;
    };
    const largest_case cases[] = {
        {"(32767(32767(32767())))", "(1(1(1())))", 0},
        {"(32767(32767(32767(32767(0x)))),1x,f4.1)", "(1(1(1(1(0x)))),1x,f4.1)", 3},
        {"(f4.1,32767(32767(,)),2x)", "(f4.1,1(1(,)),2x)", 2},
    };
    for (const largest_case& c : cases) {
        SCOPED_TRACE(c.list);
        std::vector<std::string> expected;
        ASSERT_EQ(written_statement(arithtest_build, c.ones, c.items, expected), 0);
        const std::vector<std::uint32_t> values(c.items, one_and_a_half);
        for (const std::string& list : {std::string(c.list), padded(c.list)}) {
            session run(arithtest_build);
            EXPECT_EQ(run.statement(list.data(), list.size(), values), expected)
                << shown(joined(expected));
        }
    }
}

} // namespace
} // namespace arith
