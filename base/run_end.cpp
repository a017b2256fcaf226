/*
 * Ends the run through one replaceable handler kept in base_run_state.
 */
#include "base/run_end.hpp"

#include "base/base_state.hpp"

namespace arith {

void install_run_end(void (*end)()) {
    base_run_state.run_end = end;
}

void end_run() {
    if (base_run_state.run_end != nullptr) {
        base_run_state.run_end();
    }
    // Also reached if the handler returns.
    platform::exit_process(1);
}

} // namespace arith
