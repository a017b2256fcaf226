// One reset of the whole run state: whatever an earlier run in the same
// process left (a record left open, a line end owed, a list state, the table
// of a list translated, a call context, a failure mark, a lost write, a
// poked guard, the other build), the next run sees none of it.
#include <gtest/gtest.h>

#include <csetjmp>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/build.hpp"
#include "base/call_context.hpp"
#include "base/platform.hpp"
#include "base/report.hpp"
#include "conout/console_unit.hpp"
#include "conout/edit_list.hpp"
#include "conout/formatted_output.hpp"
#include "conout/list_output.hpp"
#include "conout/record.hpp"
#include "realops/real.hpp"
#include "runtime/guard.hpp"
#include "runtime/lifecycle.hpp"
#include "runtime/run_state.hpp"
#include "selftest/self_test.hpp"
#include "support/capture.hpp"
#include "support/process.hpp"
#include "support/selftest_bytes.hpp"

namespace arith {
namespace {

using test_support::console_capture;

constexpr char f_list[] = "(1x,f8.3)";
constexpr char long_list[] = "(1x,3(f8.3,2x))";
constexpr std::uint32_t four_and_a_half = 0x40900000u;

// The self-test's first two statements, as a fresh run writes them.
void first_statements() {
    formatted_write_begin(0, 0, 32767, f_list, sizeof f_list - 1);
    formatted_write_real4(Real{four_and_a_half});
    formatted_write_end();
    list_write_begin(0, 0);
    list_write_real4(Real{four_and_a_half});
    list_write_end();
}

platform::write_outcome refused_write(const void* /*bytes*/, std::size_t /*count*/) {
    return {0, 5};
}

// Leaves as much behind as a run can without ending: statements that owe a
// line end and translate a list, a formatted statement stopped inside its list,
// a record begun and never ended, a named statement and a recorded context,
// a failure mark, a refused write, a poked guard.
void leave_a_run_half_done() {
    first_statements();
    formatted_write_begin(0, 0, 32767, long_list, sizeof long_list - 1);
    formatted_write_real4(Real{four_and_a_half});
    begin_console_record();
    put_record_bytes(3, "abc");
    set_calling_statement(2, 9);
    record_call_context();
    note_run_failed();
    platform::host_calls refusing = platform::calls();
    refusing.write_stdout = refused_write;
    platform::replace_calls(refusing);
    (void)platform::write_stdout("x", 1);
    record_guard();
    poke_guard();
}

TEST(RunState, AResetLeavesNothingOfTheRunBefore) {
    for (const build_description* build : {&arithtest_build, &arithtest2_build}) {
        SCOPED_TRACE(build->name);
        std::vector<std::string> fresh;
        {
            console_capture capture(*build);
            first_statements();
            fresh = capture.writes();
        }
        ASSERT_FALSE(fresh.empty());
        // The first record of a fresh run goes out with no line end before it.
        ASSERT_EQ(fresh.front(), "   4.500");

        {
            console_capture capture(build == &arithtest_build ? arithtest2_build : arithtest_build);
            leave_a_run_half_done();
            ASSERT_TRUE(platform::stdout_write_lost());
            ASSERT_FALSE(guard_intact());
            ASSERT_TRUE(call_context_recorded());

            // The reset runs while the capture's units and the other build
            // are still in force, so that the checks below see the reset's
            // work and not what the capture undoes as it goes.
            reset_run_state();
            EXPECT_EQ(&current_build(), &arithtest_build);
            EXPECT_EQ(console_unit, nullptr);
            EXPECT_EQ(console_input_unit, nullptr);
            EXPECT_EQ(current_unit, nullptr);
            EXPECT_EQ(console_state, console_state_kind::fresh);
            EXPECT_FALSE(platform::stdout_write_lost());
            EXPECT_FALSE(call_context_recorded());
            EXPECT_FALSE(edit_list.table.translated);
            const call_context_words words = recorded_call_context();
            EXPECT_EQ(words.sequence, 0u);
            EXPECT_EQ(words.statement, 0u);
            // The guard is as before any run: its bytes all zero and no check
            // byte over them yet (the start-up records one for a build that
            // guards), so it does not read intact. One poke from there leaves
            // it broken; had the earlier poke stayed, this one would undo it
            // against the check byte recorded before it and the guard would
            // read intact again.
            EXPECT_FALSE(guard_intact());
            poke_guard();
            EXPECT_FALSE(guard_intact());
        }

        // A run after the reset writes what the fresh one wrote, piece for
        // piece.
        console_capture capture(*build);
        first_statements();
        EXPECT_EQ(capture.writes(), fresh);
    }
}

// ---- A run after one that ended ------------------------------------------

// The earlier run ends through the report, which marks it failed, and then
// through its termination sequence, which holds the interrupt off until the
// process ends; its end comes back here instead of ending the process. The
// later run, reset by its start-up, must end as a fresh one: interrupted
// before its third write, after its first record and that record's line
// end, with status 0.
std::jmp_buf earlier_run_ended;
int later_run_writes = 0;

platform::write_outcome taken_and_dropped(const void* /*bytes*/, std::size_t count) {
    return {count, 0};
}

[[noreturn]] void back_from_the_earlier_run(int /*status*/) {
    std::longjmp(earlier_run_ended,
                 1); // NOLINT(cert-err52-cpp): the run-time code has no exceptions
}

void divide_by_zero() {
    report_numbered_error(100);
}

platform::write_outcome interrupting_the_third_write(const void* bytes, std::size_t count) {
    if (++later_run_writes == 3) {
        (void)std::raise(SIGINT);
    }
    return platform::host().write_stdout(bytes, count);
}

[[noreturn]] void a_run_after_a_failed_one() {
    static platform::host_calls earlier = platform::host();
    earlier.write_stdout = taken_and_dropped;
    earlier.exit_process = back_from_the_earlier_run;
    platform::replace_calls(earlier);
    if (setjmp(earlier_run_ended) == 0) { // NOLINT(cert-err52-cpp)
        start_run(arithtest2_build, divide_by_zero);
    }
    static platform::host_calls later = platform::host();
    later.write_stdout = interrupting_the_third_write;
    platform::replace_calls(later);
    start_run(arithtest2_build, run_self_test);
}

TEST(RunState, ARunAfterOneThatFailedAndEndedEndsAsAFreshOne) {
    const test_support::process_result r = test_support::run_in_child(a_run_after_a_failed_one);
    EXPECT_EQ(test_support::shown(r.out),
              test_support::shown(test_support::selftest_bytes("arithtest2").substr(0, 10)));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.signal, 0);
}

} // namespace
} // namespace arith
