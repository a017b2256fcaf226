// The edit-list reader remembers the start and the walks of the last list
// and replays them when a statement reads the same list again. Whatever can
// change a walk (the bytes of the list, the limit, the build's X rule, the
// number of items) must make the statement write exactly what it writes when
// nothing is remembered: the same records, cut into the same pieces, and the
// same error.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/build.hpp"
#include "base/platform.hpp"
#include "conout/console_unit.hpp"
#include "conout/edit_list.hpp"
#include "conout/edit_list_memo.hpp"
#include "conout/formatted_output.hpp"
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
// first. The memo starts empty and keeps what each statement leaves for the
// next, as in a run. A list is passed as it is, without a terminator.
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

// The memo turned off for the life of the object.
class memo_off {
  public:
    memo_off() { set_edit_list_memo_enabled(false); }
    ~memo_off() { set_edit_list_memo_enabled(true); }
    memo_off(const memo_off&) = delete;
    memo_off& operator=(const memo_off&) = delete;
};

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
            const std::span<const std::uint32_t> items(values, static_cast<std::size_t>(c.items));
            session run(*build);
            const std::vector<std::string> expected =
                run.statement(unremembered.data(), unremembered.size(), items);
            for (int again = 0; again < 3; ++again) {
                EXPECT_EQ(run.statement(list.data(), list.size(), items), expected)
                    << shown(joined(expected));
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

// The blanks of a replayed walk arrive in one piece; the record buffer must
// still fill, and go out, at the same byte as when they came one X at a time.
TEST(EditListMemo, BlanksPastTheRecordBuffer) {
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
TEST(EditListMemo, ListChangedInPlace) {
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
    // The second statement followed the memo: the start and both walks.
    if (edit_list_memo_recalls() != 3) {
        (void)std::fputs("arithtest made the second statement's walks again", stderr);
        return;
    }
    select_build(arithtest2_build);
    test_support::write_console_to_stderr();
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

// ---- The same statements with the memo on and off ------------------------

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
    // The same list under a limit that reads all of it is the same key.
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
    // Five F descriptors: the items start from more walk states than the
    // memo holds.
    {"(f3.0,1x,f3.0,2x,f3.0,3x,f3.0,4x,f3.0)", 32767},
    // Blanks and fields past the record buffer, fields wider than it.
    {"(60x,f5.1,70x)", 32767},
    {"(125x,f8.3)", 32767},
    {"(100x,100x,f8.3)", 32767},
    {"(2(70x),f8.3)", 32767},
    {"(1x,f200.1)", 32767},
    // Counts that wrap in 16 bits: 65535 to -1, which moves nowhere, and
    // 70000 to 4464.
    {"(65535x,f3.0)", 32767},
    {"(70000x,f3.0)", 32767},
    {"(f3.0)", 32767},
    // Longer than what is remembered.
    {"(1x,                                 f8.3)", 32767},
};

// The number of items of each statement, in the order they run for a list.
constexpr std::size_t item_counts[] = {1, 1, 0, 0, 2, 3, 3, 1, 7, 7, 0};

// Every statement of `walked_lists` with every item count, twice over: each
// list's statements follow each other, and then the whole round again, so
// that the memo is replaced by each new list and meets each one again.
std::vector<std::vector<std::string>> walked_statements(const build_description& build) {
    std::vector<std::vector<std::string>> writes;
    session run(build);
    for (int round = 0; round < 2; ++round) {
        for (const walked_list& l : walked_lists) {
            for (const std::size_t items : item_counts) {
                writes.push_back(run.statement(l.list, std::strlen(l.list),
                                               std::span(item_values, items), l.limit));
            }
        }
    }
    return writes;
}

TEST(EditListMemo, EveryStatementWritesWhatItWritesWithoutTheMemo) {
    constexpr std::size_t statements_per_round = std::size(walked_lists) * std::size(item_counts);
    for (const build_description* build : {&arithtest_build, &arithtest2_build}) {
        SCOPED_TRACE(build->name);
        std::vector<std::vector<std::string>> without;
        {
            const memo_off off;
            without = walked_statements(*build);
            EXPECT_EQ(edit_list_memo_recalls(), 0u);
        }
        const std::vector<std::vector<std::string>> with = walked_statements(*build);
        // Nearly every start and walk after the first of each list is
        // recalled: at least the start of every statement after a list's
        // first, in the rounds, and its first walk.
        EXPECT_GE(edit_list_memo_recalls(), 2 * statements_per_round);
        ASSERT_EQ(with.size(), without.size());
        for (std::size_t i = 0; i < with.size(); ++i) {
            const walked_list& l =
                walked_lists[(i / std::size(item_counts)) % std::size(walked_lists)];
            SCOPED_TRACE(std::string(l.list) + " limit " + std::to_string(l.limit) + ", " +
                         std::to_string(item_counts[i % std::size(item_counts)]) + " items");
            EXPECT_EQ(with[i], without[i]) << shown(joined(without[i]));
        }
    }
}

// A walk found through the key compared at the start and a link between
// remembered states is the one the plain search finds: the key compared
// again and the walk state compared with each remembered one. Every such
// walk of the statements above is checked against it.
TEST(EditListMemo, WalksFoundThroughLinksAreThoseThePlainSearchFinds) {
    for (const build_description* build : {&arithtest_build, &arithtest2_build}) {
        SCOPED_TRACE(build->name);
        std::vector<std::vector<std::string>> without;
        {
            const memo_off off;
            without = walked_statements(*build);
        }
        set_edit_list_memo_checking(true);
        const std::vector<std::vector<std::string>> with = walked_statements(*build);
        const std::uint32_t checks = edit_list_memo_checks();
        const std::uint32_t disagreements = edit_list_memo_disagreements();
        set_edit_list_memo_checking(false);
        EXPECT_EQ(with, without);
        // Most walks of a statement after a list's first are taken through
        // a link: at least the item's and the end operation's of each
        // statement of one item in the second round.
        EXPECT_GE(checks, 2 * std::size(walked_lists));
        EXPECT_EQ(disagreements, 0u);
    }
}

// A recalled start leaves its walk state to be copied in later; once
// copied, it is the state a start made as written leaves, and a statement
// whose first walk comes through a link never needs it.
TEST(EditListMemo, ARecalledStartPutOffIsTheStateAStartMakes) {
    for (const char* list : {"(1x,f8.3)", "(2(f5.1,2x))", "(3f6.2)"}) {
        SCOPED_TRACE(list);
        const console_capture capture(arithtest_build);
        const std::size_t length = std::strlen(list);
        edit_list_walk made{};
        {
            const memo_off off;
            formatted_write_begin(0, 0, 32767, list, length);
            made = edit_list.walk;
            formatted_write_end();
        }
        // The first start is made and remembered; the second is recalled.
        formatted_write_begin(0, 0, 32767, list, length);
        EXPECT_FALSE(edit_list_start_deferred());
        formatted_write_real4(Real{four_and_a_half});
        formatted_write_end();
        edit_list.walk.position = -5; // whatever the last statement left
        formatted_write_begin(0, 0, 32767, list, length);
        EXPECT_TRUE(edit_list_start_deferred());
        take_deferred_edit_list_walk_state(edit_list);
        EXPECT_FALSE(edit_list_start_deferred());
        EXPECT_EQ(edit_list.walk, made);
        formatted_write_end();
        // An item's walk through the link from the start replaces it whole.
        formatted_write_begin(0, 0, 32767, list, length);
        EXPECT_TRUE(edit_list_start_deferred());
        formatted_write_real4(Real{four_and_a_half});
        EXPECT_FALSE(edit_list_start_deferred());
        EXPECT_EQ(edit_list.walk.letter, 'F');
        formatted_write_end();
    }
}

// The state the end operation's walk leaves is put off when it is taken
// through the memo (it ends no record: it stops at the outer parenthesis),
// also when it puts blanks; copied in, it is the state the walk as written
// leaves. An end served by a descriptor's repeats makes no walk and changes
// the state in place.
struct end_state_case {
    const char* list;
    bool put_off;
};

TEST(EditListMemo, AnEndWalkPutOffIsTheStateTheWalkLeaves) {
    const end_state_case cases[] = {{"(1x,f8.3)", true},
                                    {"(f5.1,f6.2)", true},
                                    {"(2(f5.1,2x))", true},
                                    {"(3f6.2)", false},
                                    {"(f4.1,3x)", true}};
    for (const end_state_case& c : cases) {
        SCOPED_TRACE(c.list);
        console_capture capture(arithtest_build);
        const std::size_t length = std::strlen(c.list);
        const auto statement = [&] {
            capture.clear();
            formatted_write_begin(0, 0, 32767, c.list, length);
            formatted_write_real4(Real{four_and_a_half});
            formatted_write_end();
            return capture.bytes();
        };
        edit_list_walk made{};
        std::string written;
        {
            const memo_off off;
            (void)statement(); // the first record of the run starts differently
            written = statement();
            made = edit_list.walk;
        }
        set_edit_list_memo_checking(true);
        const std::uint32_t disagreements = edit_list_memo_disagreements();
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(statement(), written);
        }
        set_edit_list_memo_checking(false);
        EXPECT_EQ(edit_list_walk_state_deferred(), c.put_off);
        EXPECT_FALSE(edit_list_start_deferred());
        take_deferred_edit_list_walk_state(edit_list);
        EXPECT_FALSE(edit_list_walk_state_deferred());
        EXPECT_EQ(edit_list.walk, made);
        EXPECT_EQ(edit_list_memo_disagreements(), disagreements);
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
bool running_with_memo = true;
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
    for (const std::size_t items : c.items) {
        formatted_write_begin(0, 0, c.limit, c.list, std::strlen(c.list));
        for (std::size_t i = 0; i < items; ++i) {
            formatted_write_real4(Real{item_values[i % std::size(item_values)]});
        }
        formatted_write_end();
    }
}

[[noreturn]] void run_ending_case() {
    set_edit_list_memo_enabled(running_with_memo);
    start_run(*running_case->build, run_ending_statements);
}

// Runs that end through the report while the memo holds the list: in a walk
// made for the first time after others were replayed, in what follows a
// replayed walk, and in a write of a replayed walk's records and blanks. The
// memo changes nothing of what they write or how they end.
TEST(EditListMemo, RunsThatEndWriteWhatTheyWriteWithoutTheMemo) {
    std::vector<ending_case> cases = {
        // The end operation's walk reaches "Q" once an item uses the second
        // F of "2f4.1"; the earlier statements were replayed.
        {&arithtest_build, "(2f4.1,q)", 32767, {1, 1, 2}, 0},
        // A remembered walk to the outer ")": the item finds no F (1244).
        {&arithtest_build, "(1x)", 32767, {0, 0, 1}, 0},
        // Reversion into a group whose walk fails on its third item.
        {&arithtest2_build, "(f3.0,(2x,f4.1,q))", 32767, {2, 2, 3}, 0},
        // The item's walk reads past the limit the second time (1200).
        {&arithtest_build, "(1x,f8.3)", 8, {0, 0, 1}, 0},
        {&arithtest2_build, "(x,f8.3)", 32767, {1}, 0},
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
        running_with_memo = false;
        const process_result without = test_support::run_in_child(run_ending_case);
        running_with_memo = true;
        const process_result with = test_support::run_in_child(run_ending_case);
        EXPECT_EQ(with.writes, without.writes) << shown(without.out);
        EXPECT_EQ(with.err, without.err);
        EXPECT_EQ(with.status, without.status);
        EXPECT_EQ(with.signal, 0);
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

} // namespace
} // namespace arith
