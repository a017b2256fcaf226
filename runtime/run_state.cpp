#include "runtime/run_state.hpp"

#include "base/base_state.hpp"
#include "base/run_end.hpp"
#include "conout/console_output_state.hpp"
#include "realops/realops_state.hpp"
#include "runtime/lifecycle.hpp"
#include "runtime/runtime_state.hpp"

namespace arith {

constinit runtime_state runtime_run_state{};

void reset_runtime_state() {
    runtime_run_state = runtime_state{};
}

// Each layer's state is one object, and each layer's reset assigns it a
// fresh one; the self-test's own variables are not among them (its statements
// assign them, and the driver sets its faults before the start-up resets).
void reset_run_state() {
    reset_base_state();
    reset_realops_state();
    reset_console_output();
    reset_runtime_state();
    // The run ends through the termination sequence.
    install_run_end(terminate_run);
}

} // namespace arith
