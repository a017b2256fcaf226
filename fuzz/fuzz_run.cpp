#include "fuzz_run.hpp"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include "base/platform.hpp"
#include "conout/console_unit.hpp"
#include "runtime/lifecycle.hpp"
#include "runtime/run_state.hpp"

namespace arith::fuzz {

namespace {

std::jmp_buf run_end;

write_fault plan{};
run_outcome seen{};

platform::write_outcome sink_stdout(const void* bytes, std::size_t count) {
    ++seen.writes;
    if (count > seen.longest) {
        seen.longest = count;
    }
    std::size_t taken = count;
    if (seen.writes == plan.index) {
        if (!plan.short_write) {
            return {0, plan.error};
        }
        taken = count > 0 ? count - 1 : 0;
    }
    seen.out.append(static_cast<const char*>(bytes), taken);
    return {taken, 0};
}

bool sink_stderr(const void* /*bytes*/, std::size_t /*count*/) {
    return true;
}

std::size_t no_input(void* /*bytes*/, std::size_t /*count*/) {
    return 0;
}

const char* const* empty_environment() {
    static const char* const none[] = {nullptr};
    return none;
}

void* host_allocate(std::size_t size) {
    return platform::host().allocate(size);
}

void host_release(void* block) {
    platform::host().release(block);
}

// The run is over: back to run_isolated. The frames in between belong to the
// run-time support and hold nothing that needs undoing beyond the state that
// run_isolated resets. The status is not kept: the targets judge a run by
// its output.
void back_to_target(int /*status*/) {
    std::longjmp(run_end, 1); // NOLINT(cert-err52-cpp): the run-time code has no exceptions
}

// The fuzzed runs catch no interrupt.
bool no_interrupt_handling(void (* /*catcher*/)(int)) {
    return false;
}
void no_interrupt_hold(bool /*held*/) {}

const platform::host_calls fuzz_host{
    sink_stdout,       sink_stderr,           no_input,
    empty_environment, host_allocate,         host_release,
    back_to_target,    no_interrupt_handling, no_interrupt_hold,
};

// What a run leaves behind that the next one must not see: the whole run
// state. The termination sequence has released the console units already; a
// path that ended the process without it would have left them, and they are
// released first.
void release_units_and_reset() {
    if (console_input_unit != nullptr) {
        platform::host().release(console_input_unit);
    }
    if (console_unit != nullptr) {
        platform::host().release(console_unit);
    }
    reset_run_state();
}

} // namespace

write_fault fault_from_bytes(std::uint8_t which, std::uint8_t kind) {
    static constexpr int errors[] = {ENOSPC, EIO, EPIPE};
    write_fault f{};
    f.index = which & 0x0Fu;
    f.short_write = (kind & 3u) == 3u;
    f.error = errors[(kind & 3u) % 3u];
    return f;
}

run_outcome run_isolated(const build_description& build, void (*body)(), write_fault fault) {
    plan = fault;
    seen = run_outcome{};
    platform::replace_calls(fuzz_host);
    if (setjmp(run_end) == 0) { // NOLINT(cert-err52-cpp): see back_to_target
        start_run(build, body);
    }
    release_units_and_reset();
    return seen;
}

void expect(bool holds, const char* what) {
    if (!holds) {
        (void)std::fprintf(stderr, "expectation failed: %s\n", what);
        std::abort();
    }
}

} // namespace arith::fuzz
