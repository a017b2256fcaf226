/*
 * Points the run's global console unit pointers at units the caller owns, and clears them again
 * without releasing anything.
 */
#include "support/console_units.hpp"

#include "runtime/run_state.hpp"

namespace arith::test_support {

void open_console_units(console_unit_storage& storage) {
    open_console_device(storage.output, "USER    ");
    open_console_device(storage.input, "USER    ");
    console_unit = &storage.output;
    console_input_unit = &storage.input;
    current_unit = nullptr;
    console_state = console_state_kind::fresh;
}

void open_console_units_under(console_unit_storage& storage, const build_description& build,
                              const platform::host_calls& calls) {
    // The reset goes first so that it cannot undo the build, calls and units set after it.
    reset_run_state();
    select_build(build);
    platform::replace_calls(calls);
    open_console_units(storage);
}

void forget_console_units() {
    console_unit = nullptr;
    console_input_unit = nullptr;
    current_unit = nullptr;
}

} // namespace arith::test_support
