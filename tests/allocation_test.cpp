// The heap during a run: start-up allocates the two console units and
// nothing else, the self-test and the termination allocate nothing.
//
// A run ends the process, so each one runs in a child of the test process
// with a counting allocator on. The child's exit hook sends the counts and
// the bytes the run wrote back through a pipe.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "base/build.hpp"
#include "base/platform.hpp"
#include "conout/console_unit.hpp"
#include "runtime/lifecycle.hpp"
#include "selftest/self_test.hpp"
#include "support/counting_allocator.hpp"
#include "support/process.hpp"
#include "support/selftest_bytes.hpp"

namespace arith {
namespace {

using test_support::allocation_counts;

// What the child reports. Fixed size, so that it goes out in one write.
struct run_report {
    allocation_counts at_start_up; // from the start of start_run to the self-test
    allocation_counts in_run;      // from the self-test to the end of the run
    const void* output_unit;
    const void* input_unit;
    int status;
    std::size_t output_length;
    char output[512];
};

// The child's state: static, so that the hooks allocate nothing.
int report_fd = -1;
run_report report{};
platform::host_calls child_calls;

platform::write_outcome keep_output(const void* bytes, std::size_t count) {
    const std::size_t room = sizeof report.output - report.output_length;
    const std::size_t n = count < room ? count : room;
    std::memcpy(report.output + report.output_length, bytes, n);
    report.output_length += n;
    return {count, 0};
}

// The body that start_run calls in place of the self-test: the start-up is
// over here.
void self_test_after_start_up() {
    report.at_start_up = test_support::counted_allocations();
    report.output_unit = console_unit;
    report.input_unit = console_input_unit;
    test_support::start_counting();
    run_self_test();
}

[[noreturn]] void send_report_and_exit(int status) {
    test_support::stop_counting();
    report.in_run = test_support::counted_allocations();
    report.status = status;
    const char* p = reinterpret_cast<const char*>(&report);
    std::size_t left = sizeof report;
    while (left > 0) {
        const ssize_t n = ::write(report_fd, p, left);
        if (n <= 0) {
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    ::_exit(status);
}

struct run_case {
    const char* name;
    const build_description* build;
    const char* const* environment;
    std::string output;
};

const char* const no_environment[] = {nullptr};
// Software arithmetic, and the value written byte by byte before the first
// record.
const char* const no87_environment[] = {"NO87=  abc", nullptr};

const char* const* child_environment = no_environment;
const char* const* environment_of_child() {
    return child_environment;
}

run_report run_in_child(const run_case& c) {
    int fds[2];
    if (::pipe(fds) != 0) {
        ADD_FAILURE() << "pipe";
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        report_fd = fds[1];
        report = run_report{};
        child_calls = platform::host();
        child_calls.write_stdout = keep_output;
        child_environment = c.environment;
        child_calls.environment = environment_of_child;
        child_calls.exit_process = send_report_and_exit;
        platform::replace_calls(child_calls);
        console_unit = nullptr;
        console_input_unit = nullptr;
        test_support::start_counting();
        start_run(*c.build, self_test_after_start_up);
    }
    ::close(fds[1]);
    run_report got{};
    char* p = reinterpret_cast<char*>(&got);
    std::size_t filled = 0;
    while (filled < sizeof got) {
        const ssize_t n = ::read(fds[0], p + filled, sizeof got - filled);
        if (n <= 0) {
            break;
        }
        filled += static_cast<std::size_t>(n);
    }
    ::close(fds[0]);
    int wait_status = 0;
    ::waitpid(pid, &wait_status, 0);
    EXPECT_EQ(filled, sizeof got) << c.name << ": the child sent no full report";
    EXPECT_TRUE(WIFEXITED(wait_status)) << c.name;
    return got;
}

TEST(Allocation, StartUpTakesTheTwoConsoleUnitsAndTheRunNothing) {
    const run_case cases[] = {
        {"arithtest", &arithtest_build, no_environment, test_support::selftest_bytes("arithtest")},
        {"arithtest with NO87", &arithtest_build, no87_environment,
         "abc\r\n" + test_support::selftest_bytes("arithtest")},
        {"arithtest2", &arithtest2_build, no_environment,
         test_support::selftest_bytes("arithtest2")},
    };
    for (const run_case& c : cases) {
        SCOPED_TRACE(c.name);
        const run_report r = run_in_child(c);
        // The run went all the way through the stop statement.
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(std::string(r.output, r.output_length), c.output)
            << test_support::shown(std::string(r.output, r.output_length));

        // Start-up: two blocks of a unit's size from the C library's heap,
        // the input unit first, and they are the units the run uses. No
        // operator new: its failure path throws, and a deliverable never
        // reaches a throw.
        EXPECT_EQ(r.at_start_up.new_calls, 0u);
        if (test_support::malloc_is_counted()) {
            ASSERT_EQ(r.at_start_up.malloc_calls, 2u);
            EXPECT_EQ(r.at_start_up.sizes[0], sizeof(unit));
            EXPECT_EQ(r.at_start_up.sizes[1], sizeof(unit));
            EXPECT_EQ(r.at_start_up.blocks[0], r.input_unit);
            EXPECT_EQ(r.at_start_up.blocks[1], r.output_unit);
        }

        // The self-test, the stop and the termination: nothing.
        EXPECT_EQ(r.in_run.new_calls, 0u);
        EXPECT_EQ(r.in_run.malloc_calls, 0u);
    }
}

// The counter itself sees both kinds of allocation; without this the zeros
// above would prove nothing.
TEST(Allocation, TheCounterSeesNewAndMalloc) {
    // Through a volatile pointer, or the compiler drops the unused pair.
    void* (*volatile c_allocate)(std::size_t) = std::malloc;
    test_support::start_counting();
    int* number = new int(7);
    void* block = c_allocate(24);
    test_support::stop_counting();
    const allocation_counts counts = test_support::counted_allocations();
    // The blocks are compared while they are still allocated: a pointer's
    // value is indeterminate once its block is freed.
    const bool same_new_block = counts.blocks[0] == number;
    const bool same_c_block = counts.blocks[1] == block;
    std::free(block);
    delete number;
    EXPECT_EQ(counts.new_calls, 1u);
    EXPECT_TRUE(same_new_block);
    EXPECT_EQ(counts.sizes[0], sizeof(int));
    EXPECT_EQ(counts.malloc_calls, test_support::malloc_is_counted() ? 1u : 0u);
    if (test_support::malloc_is_counted()) {
        EXPECT_TRUE(same_c_block);
        EXPECT_EQ(counts.sizes[1], 24u);
    }
}

} // namespace
} // namespace arith
