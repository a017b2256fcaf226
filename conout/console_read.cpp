/*
 * Discards the console's reply and leaves the console state between records.
 */
#include "conout/console_read.hpp"

#include <cstddef>

#include "base/platform.hpp"
#include "base/run_end.hpp"
#include "conout/console_unit.hpp"

namespace arith {

void read_console_reply() {
    char byte = 0;
    for (;;) {
        const std::size_t n = platform::read_stdin(&byte, 1);
        // Checked first, so an interrupted read is not taken for an end of input.
        end_run_if_interrupted();
        if (n != 1 || byte == '\n') {
            break;
        }
    }
    console_unit->at_record_start = true;
    console_state = console_state_kind::after_input;
}

} // namespace arith
