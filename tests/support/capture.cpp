/*
 * Records the standard output of an in-process run by swapping the platform's call table.
 * Construction copies the host's table, replaces its write and exit entries and opens fresh
 * console units under it; each write then lands in one shared list, which the accessors read.
 * List, units and table are statics here, so two live captures would mix their output.
 */
#include "support/capture.hpp"

#include <cstdio>
#include <cstdlib>

#include "base/platform.hpp"
#include "support/console_units.hpp"

namespace arith::test_support {

namespace {

std::vector<std::string> captured;
console_unit_storage units;

platform::write_outcome capture_write(const void* bytes, std::size_t count) {
    captured.emplace_back(static_cast<const char*>(bytes), count);
    // Claims the full count, so the run sees no short write.
    return {count, 0};
}

[[noreturn]] void unexpected_exit(int status) {
    std::fprintf(stderr, "in-process test reached the end of the run (status %d)\n", status);
    std::abort();
}

platform::host_calls capture_calls;

} // namespace

console_capture::console_capture(const build_description& build) {
    captured.clear();
    capture_calls = platform::host();
    capture_calls.write_stdout = capture_write;
    capture_calls.exit_process = unexpected_exit;
    open_console_units_under(units, build, capture_calls);
}

// The units are the capture's own and go with it; what the run left
// elsewhere stays for the test to look at, until the next start.
console_capture::~console_capture() {
    platform::replace_calls(platform::host());
    forget_console_units();
    select_build(arithtest_build);
}

const std::vector<std::string>& console_capture::writes() const {
    return captured;
}

std::string console_capture::bytes() const {
    std::string all;
    for (const std::string& w : captured) {
        all += w;
    }
    return all;
}

void console_capture::clear() {
    captured.clear();
}

void write_console_to_stderr() {
    // Static because the platform keeps the table by pointer after this function returns.
    static platform::host_calls calls;
    calls = platform::calls();
    calls.write_stdout = [](const void* bytes, std::size_t count) {
        (void)platform::write_stderr(bytes, count);
        return platform::write_outcome{count, 0};
    };
    calls.release = [](void*) {};
    // Undoes the aborting exit that a capture installs.
    calls.exit_process = platform::host().exit_process;
    platform::replace_calls(calls);
}

} // namespace arith::test_support
