// The termination sequence through which every run ends.
#include "base/build.hpp"
#include "base/platform.hpp"
#include "conout/console_unit.hpp"
#include "conout/console_write.hpp"
#include "runtime/guard.hpp"
#include "runtime/lifecycle.hpp"

namespace arith {

namespace {

bool run_failed = false;

constexpr char line_end[] = "\r\n";
constexpr char null_pointer_message[] = "Null pointer assignment\r\n";

// Closing the console output unit writes the line end it still owes. Where a
// unit that carries an error writes no line ends, it writes none here either.
// The sequence reports nothing, so a failed write is let go.
void close_console_unit() {
    unit* u = console_unit;
    if (u == nullptr) {
        return;
    }
    if (u->line_end_owed != 0) {
        const bool silenced =
            current_build().unit_error_silences_line_ends && u->io_error_category != 0;
        if (!silenced) {
            (void)write_console(line_end, sizeof line_end - 1, write_failure::closing);
        }
        u->line_end_owed = 0;
    }
}

// A run that ended through the report has failed. So has a run in which the
// host refused or cut short any write to standard output, in either build:
// arithtest reports such a write when a record or message goes out, but the
// line end that closing the unit owes has no report after it, and arithtest2
// reports none at all. The bytes and their order are those of a run whose
// writes all went through; only the status tells that output was lost.
int exit_status() {
    if (run_failed) {
        return report_exit_status;
    }
    if (platform::stdout_write_lost()) {
        return lost_output_exit_status;
    }
    return 0;
}

} // namespace

void note_run_failed() {
    run_failed = true;
}

void reset_termination_state() {
    run_failed = false;
}

void terminate_run() {
    // Whatever interrupt brought the run here is taken; one that comes
    // while the units close is taken by the closing writes, which go on.
    platform::begin_closing_writes();
    // Step 1: close the units; the input unit writes nothing.
    close_console_unit();
    current_unit = nullptr;
    if (console_input_unit != nullptr) {
        platform::release(console_input_unit);
        console_input_unit = nullptr;
    }
    if (console_unit != nullptr) {
        platform::release(console_unit);
        console_unit = nullptr;
    }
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
