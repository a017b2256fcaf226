/*
 * Holds the console state, ready before any dynamic initialisation runs.
 */
#include "conout/console_output_state.hpp"

namespace arith {

constinit console_output_state console_output{};

void reset_console_output() {
    console_output = console_output_state{};
}

} // namespace arith
