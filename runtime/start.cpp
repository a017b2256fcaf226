// Start-up: arithmetic, guard, console units, then the body the run is
// given (the self-test in both programs, a script in the driver).
//
// The original platform refuses to start on an operating system older than
// version 2 and in a memory too small for the program image. Neither
// condition can arise on this host, so neither check is made here.
#include "base/build.hpp"
#include "base/call_context.hpp"
#include "base/platform.hpp"
#include "base/report.hpp"
#include "conout/console_unit.hpp"
#include "conout/console_write.hpp"
#include "conout/io_report.hpp"
#include "realops/engine.hpp"
#include "runtime/guard.hpp"
#include "runtime/lifecycle.hpp"
#include "runtime/run_state.hpp"

namespace arith {

namespace {

// On this host the floating-point unit is always there.
bool coprocessor_present() {
    return true;
}

// The value of the first "NO87=" string of the environment, or null. The
// environment ends at its null pointer: an empty string within it is an
// entry like any other, which another program may well have put there.
// Where the host takes environment names in any case, "no87=" is the same
// string.
const char* find_no87() {
    const char* const* env = platform::environment();
    if (env == nullptr) {
        return nullptr;
    }
    for (; *env != nullptr; ++env) {
        if (const char* value = platform::environment_value(*env, "NO87")) {
            return value;
        }
    }
    return nullptr;
}

// After the blanks, the value goes out byte by byte, then a line end. No
// unit exists yet, so a failed write has nowhere to be reported.
void show_no87_value(const char* value) {
    while (*value == ' ') {
        ++value;
    }
    if (*value == '\0') {
        return;
    }
    for (; *value != '\0'; ++value) {
        (void)write_console(value, 1, write_failure::let_go);
    }
    (void)write_console("\r\n", 2, write_failure::let_go);
}

} // namespace

void init_arithmetic() {
    const build_description& build = current_build();
    // Step 1: use the coprocessor when there is one.
    bool use_coprocessor = coprocessor_present();
    // Step 2: with a coprocessor, "NO87=" asks for the software arithmetic.
    if (use_coprocessor && build.reads_no87) {
        if (const char* value = find_no87()) {
            use_coprocessor = false;
            show_no87_value(value);
        }
    }
    // Step 3: the control setting is a constant in force for the whole run;
    // the engines consult it.
    install_engine(use_coprocessor ? hardware_engine() : software_engine());
    // Step 4: the console interrupt hook, only with the coprocessor. In one
    // program it ends the run through the termination sequence, at the next
    // console write or read; in the other it steps aside for the host's own
    // handling, which ends the process at once.
    if (use_coprocessor) {
        platform::catch_interrupt(build.interrupt_runs_termination
                                      ? platform::interrupt_effect::recorded
                                      : platform::interrupt_effect::passes_on);
    }
}

void remove_arithmetic() {
    // Nothing to undo when no hook was installed (the software arithmetic,
    // or a process the host started with the interrupt ignored): the
    // platform knows.
    platform::release_interrupt_at_end();
    install_engine(hardware_engine());
}

void create_console_units() {
    // Step 2: both units come from the heap, the input unit first.
    auto* input = static_cast<unit*>(platform::allocate(sizeof(unit)));
    auto* output =
        input == nullptr ? nullptr : static_cast<unit*>(platform::allocate(sizeof(unit)));
    if (output == nullptr) {
        if (input != nullptr) {
            platform::release(input);
        }
        report_operation_error(io_code::unit_not_created, category::file_system);
    }
    // Steps 1, 3 and 4: nothing has passed through the console yet, and both
    // are named "USER" and opened as console devices.
    open_console_units(*input, *output);
}

void start_run(const build_description& build, void (*body)()) {
    reset_run_state();
    select_build(build);
    mark_stack_base();
    platform::ignore_write_signals();
    init_arithmetic();
    if (build.guards_static_data) {
        record_guard();
    }
    create_console_units();
    body();
    // The body came back without the stop statement.
    terminate_run();
}

} // namespace arith
