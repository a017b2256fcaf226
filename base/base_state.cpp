/*
 * Defines the run's shared state and its return to a fresh one.
 */
#include "base/base_state.hpp"

#include "base/build.hpp"
#include "base/platform.hpp"

namespace arith {

constinit base_state base_run_state{.build = &arithtest_build, .call_context = {}, .platform = {}};

void reset_base_state() {
    // Goes first, since it reads flags the assignment clears.
    platform::put_back_interrupt_handling();
    base_run_state = base_state{.build = &arithtest_build, .call_context = {}, .platform = {}};
}

} // namespace arith
