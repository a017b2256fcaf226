// The termination sequence through which every run ends.
#include "base/build.hpp"
#include "base/platform.hpp"
#include "base/report.hpp"
#include "conout/console_unit.hpp"
#include "runtime/guard.hpp"
#include "runtime/lifecycle.hpp"

namespace arith {

namespace {

constexpr char null_pointer_message[] = "Null pointer assignment\r\n";

// A run that ended through the report has failed. So has a run in which the
// host refused or cut short any write to standard output, in either build:
// arithtest reports such a write when a record or message goes out, but the
// line end that closing the unit owes has no report after it, and arithtest2
// reports none at all. The bytes and their order are those of a run whose
// writes all went through; only the status tells that output was lost.
int exit_status() {
    if (run_failed()) {
        return report_exit_status;
    }
    if (platform::stdout_write_lost()) {
        return lost_output_exit_status;
    }
    return 0;
}

} // namespace

void terminate_run() {
    // Whatever interrupt brought the run here is taken; one that comes
    // while the units close is taken by the closing writes, which go on.
    platform::begin_closing_writes();
    // Step 1: close the units; the input unit writes nothing.
    close_console_units();
    // Step 2: remove the arithmetic services and the interrupt hook.
    remove_arithmetic();
    // Step 3: the guard check, where the build keeps a guard.
    int status = exit_status();
    if (current_build().guards_static_data && !guard_intact()) {
        (void)platform::write_stderr(null_pointer_message, sizeof null_pointer_message - 1);
        if (status == 0) {
            status = guard_exit_status;
        }
    }
    // Step 4: end the process with the run's exit status.
    platform::exit_process(status);
}

} // namespace arith
