#include "null_console.hpp"

#include <cstdio>
#include <cstdlib>

#include "base/platform.hpp"
#include "conout/console_unit.hpp"
#include "runtime/run_state.hpp"

namespace arith::bench {

namespace {

unit output_unit;
unit input_unit;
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
    reset_run_state();
    select_build(build);
    sink_calls = platform::host();
    sink_calls.write_stdout = sink_write;
    sink_calls.exit_process = unexpected_exit;
    platform::replace_calls(sink_calls);
    open_console_device(output_unit, "USER    ");
    open_console_device(input_unit, "USER    ");
    console_unit = &output_unit;
    console_input_unit = &input_unit;
    taken = 0;
}

std::size_t sink_bytes() {
    return taken;
}

} // namespace arith::bench
