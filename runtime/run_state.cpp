#include "runtime/run_state.hpp"

#include "base/build.hpp"
#include "base/call_context.hpp"
#include "base/platform.hpp"
#include "base/report.hpp"
#include "base/run_end.hpp"
#include "conout/console_output_state.hpp"
#include "realops/engine.hpp"
#include "runtime/guard.hpp"
#include "runtime/lifecycle.hpp"

namespace arith {

// What it resets, layer by layer:
// - the build in force, back to arithtest's;
// - the call context: the statement named, the stack base, the context
//   recorded at the outermost run-time call and its "recorded" flag;
// - the platform's mark of a lost write to standard output;
// - the interrupt hook, the platform's record of the handling before it, and
//   the arithmetic engine, back to the hardware one (remove_arithmetic);
// - the console output: both console units and the current unit (pointers
//   only; the storage is its owner's), the console state, the record buffer
//   and its fill, the columns left in a list-directed record, and the
//   edit-list state with the table of the last list translated;
// - the guarded bytes and the check byte over them;
// - the termination sequence's marks: the run failed, the sequence running.
//
// What it leaves: the table of host calls (the caller's choice of host, made
// before the run starts), the caches of powers of ten (each entry a fixed
// value, whenever it is filled) and the self-test's own variables (its
// statements assign them, and the driver sets its faults).
void reset_run_state() {
    select_build(arithtest_build);
    reset_call_context();
    platform::forget_lost_stdout_writes();
    platform::reset_interrupt();
    install_engine(hardware_engine());
    install_run_end(terminate_run);
    reset_console_output();
    reset_guard();
    reset_report_state();
}

} // namespace arith
