// The console interrupt of arithtest2 at every host call of a whole run: the
// self-test in a child process, with a table of host calls that raises
// SIGINT just before or just after the Nth write to standard output, or the
// Nth change of the interrupt's handling (the catch at start-up, then the
// hold and the release as the run ends). Wherever it lands, the run ends at
// that point: the bytes written up to it, then the line end the console
// still owes there, once; exit status 0.
#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>
#include <string>

#include "base/build.hpp"
#include "base/platform.hpp"
#include "runtime/lifecycle.hpp"
#include "selftest/self_test.hpp"
#include "support/process.hpp"
#include "support/selftest_bytes.hpp"

namespace arith {
namespace {

using test_support::process_result;
using test_support::shown;

enum class host_call : unsigned char { write, handling };
enum class moment : unsigned char { before, after };

struct raise_point {
    host_call call;
    int n; // counted from 1 over the run's calls of that kind; 0: never
    moment when;
};

// Up to two points, read by the child's calls (set before the fork).
raise_point first_point{};
raise_point second_point{};
int writes_made = 0;
int handling_changes = 0;

void raise_at(host_call call, int n, moment when) {
    for (const raise_point& p : {first_point, second_point}) {
        if (p.call == call && p.n == n && p.when == when) {
            (void)std::raise(SIGINT);
        }
    }
}

platform::write_outcome raising_write(const void* bytes, std::size_t count) {
    const int n = ++writes_made;
    raise_at(host_call::write, n, moment::before);
    const platform::write_outcome outcome = platform::host().write_stdout(bytes, count);
    raise_at(host_call::write, n, moment::after);
    return outcome;
}

bool raising_handle(void (*catcher)(int)) {
    const int n = ++handling_changes;
    raise_at(host_call::handling, n, moment::before);
    const bool caught = platform::host().handle_interrupt(catcher);
    raise_at(host_call::handling, n, moment::after);
    return caught;
}

void raising_hold(bool held) {
    const int n = ++handling_changes;
    raise_at(host_call::handling, n, moment::before);
    platform::host().hold_interrupt(held);
    raise_at(host_call::handling, n, moment::after);
}

[[noreturn]] void self_test_with_raising_calls() {
    static platform::host_calls calls = platform::host();
    calls.write_stdout = raising_write;
    calls.handle_interrupt = raising_handle;
    calls.hold_interrupt = raising_hold;
    platform::replace_calls(calls);
    start_run(arithtest2_build, run_self_test);
}

process_result run_with(raise_point first, raise_point second = {}) {
    first_point = first;
    second_point = second;
    test_support::process_options options;
    options.timeout_seconds = 20;
    return test_support::run_in_child(self_test_with_raising_calls, options);
}

std::string whole_run() {
    return test_support::selftest_bytes("arithtest2");
}

const char* name_of(moment when) {
    return when == moment::before ? "before" : "after";
}

// How much of the whole run's bytes a run interrupted at write n shows. The
// run writes ten times: four records, each but the first after its line end,
// then the stop's line end, message and line end. Interrupted before a line
// end, the line end is still owed and the termination sequence writes it;
// before a record's text, nothing is owed. Interrupted after a write, its
// bytes are out and whatever it cleared stays cleared: a record's text is not
// yet ended, so its line end is not owed.
struct write_case {
    int n;
    std::size_t before; // bytes shown when raised just before the write
    std::size_t after;  // just after it
};

constexpr write_case write_cases[] = {
    {1, 0, 8},   {2, 10, 10}, {3, 10, 27}, {4, 29, 29}, {5, 29, 54},
    {6, 56, 56}, {7, 56, 68}, {8, 70, 70}, {9, 70, 96}, {10, 98, 98},
};

TEST(InterruptPoints, AtEveryWriteTheRunEndsThereWithTheLineEndItOwes) {
    const std::string whole = whole_run();
    ASSERT_EQ(whole.size(), 98u);
    for (const write_case& c : write_cases) {
        for (const moment when : {moment::before, moment::after}) {
            const process_result r = run_with({host_call::write, c.n, when});
            const std::size_t shown_bytes = when == moment::before ? c.before : c.after;
            EXPECT_EQ(shown(r.out), shown(whole.substr(0, shown_bytes)))
                << name_of(when) << " write " << c.n;
            EXPECT_EQ(r.status, 0) << name_of(when) << " write " << c.n;
            EXPECT_EQ(r.err, "") << name_of(when) << " write " << c.n;
        }
    }
}

// The handling changes three times: the catch at start-up, then, as the run
// ends, the hold and the release. Before the catch the host's default ends
// the process by the signal; once caught, the interrupt ends the run at its
// first write, before anything is owed; from the termination sequence on, it
// changes nothing, even once the handling from before is back.
TEST(InterruptPoints, AtEveryChangeOfTheHandlingTheStatusIsTheRunsOwn) {
    const std::string whole = whole_run();
    struct handling_case {
        int n;
        moment when;
        std::size_t bytes;
        int signal; // 0: exit status 0
    };
    const handling_case cases[] = {
        {1, moment::before, 0, SIGINT}, {1, moment::after, 0, 0},   {2, moment::before, 98, 0},
        {2, moment::after, 98, 0},      {3, moment::before, 98, 0}, {3, moment::after, 98, 0},
    };
    for (const handling_case& c : cases) {
        const process_result r = run_with({host_call::handling, c.n, c.when});
        EXPECT_EQ(shown(r.out), shown(whole.substr(0, c.bytes)))
            << name_of(c.when) << " change " << c.n;
        EXPECT_EQ(r.signal, c.signal) << name_of(c.when) << " change " << c.n;
        EXPECT_EQ(r.status, c.signal == 0 ? 0 : -1) << name_of(c.when) << " change " << c.n;
    }
    // No fourth change is made: a point there raises nothing.
    const process_result r = run_with({host_call::handling, 4, moment::before});
    EXPECT_EQ(shown(r.out), shown(whole));
}

// A second interrupt while the termination sequence that the first began
// runs, at any of its writes or changes of the handling: the sequence is not
// run again, and the run shows what the first interrupt alone gives (one
// closing line end where one is owed), with status 0.
TEST(InterruptPoints, ASecondOneDuringTheTerminationSequenceChangesNothing) {
    const std::string whole = whole_run();
    for (const write_case& c : write_cases) {
        for (const moment first_when : {moment::before, moment::after}) {
            const std::size_t bytes = first_when == moment::before ? c.before : c.after;
            // The calls the sequence can make after the first interrupt: its
            // closing line end (made again if a second interrupt keeps it
            // from being made), and the hold and release of the handling.
            const raise_point seconds[] = {
                {host_call::write, c.n + 1, moment::before},
                {host_call::write, c.n + 1, moment::after},
                {host_call::write, c.n + 2, moment::before},
                {host_call::write, c.n + 2, moment::after},
                {host_call::handling, 2, moment::before},
                {host_call::handling, 2, moment::after},
                {host_call::handling, 3, moment::before},
                {host_call::handling, 3, moment::after},
            };
            for (const raise_point& second : seconds) {
                const process_result r = run_with({host_call::write, c.n, first_when}, second);
                const std::string where =
                    std::string(name_of(first_when)) + " write " + std::to_string(c.n) + ", then " +
                    name_of(second.when) +
                    (second.call == host_call::write ? " write " : " change ") +
                    std::to_string(second.n);
                EXPECT_EQ(shown(r.out), shown(whole.substr(0, bytes))) << where;
                EXPECT_EQ(r.status, 0) << where;
            }
        }
    }
}

// Two interrupts before the run could act on the first (both in the same
// write) end the process at once by the signal, with what the host took.
TEST(InterruptPoints, ASecondOneBeforeTheFirstIsActedOnEndsTheProcess) {
    const std::string whole = whole_run();
    for (const write_case& c : write_cases) {
        const process_result r = run_with({host_call::write, c.n, moment::before},
                                          {host_call::write, c.n, moment::after});
        // The write met the first interrupt before it began and took nothing.
        const std::size_t taken = c.n == 1 ? 0 : write_cases[c.n - 2].after;
        EXPECT_EQ(shown(r.out), shown(whole.substr(0, taken))) << "write " << c.n;
        EXPECT_EQ(r.signal, SIGINT) << "write " << c.n;
    }
}

} // namespace
} // namespace arith
