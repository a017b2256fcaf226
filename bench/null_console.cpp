#include "null_console.hpp"

#include <cstdio>
#include <cstdlib>

#include "base/platform.hpp"
#include "support/console_units.hpp"

namespace arith::bench {

namespace {

test_support::console_unit_storage units;
std::size_t taken = 0;
platform::host_calls sink_calls;

platform::write_outcome sink_write(const void* /*bytes*/, std::size_t count) {
    taken += count;
    return {count, 0};
}

// A benchmark never reaches the end of a run; if a statement fails, say so.
[[noreturn]] void unexpected_exit(int status) {
    std::fprintf(stderr, "benchmark reached the end of the run (status %d)\n", status);
    std::abort();
}

} // namespace

void open_null_console(const build_description& build) {
    sink_calls = platform::host();
    sink_calls.write_stdout = sink_write;
    sink_calls.exit_process = unexpected_exit;
    test_support::open_console_units_under(units, build, sink_calls);
    taken = 0;
}

std::size_t sink_bytes() {
    return taken;
}

} // namespace arith::bench
