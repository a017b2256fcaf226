/*
 * Opens and closes the two console units, whose pointers are references into the shared console
 * state, so resetting that state resets them too. Opening fills storage supplied by the caller and
 * publishes it. Closing first settles any line end still owed, then releases the units and nulls
 * the pointers, so a second close finds nothing to do.
 */
#include "conout/console_unit.hpp"

#include <cstring>
#include <initializer_list>

#include "base/platform.hpp"
#include "conout/console_output_state.hpp"
#include "conout/console_write.hpp"

namespace arith {

// The console output's state holds them.
unit*& console_unit = console_output.console_unit;
unit*& console_input_unit = console_output.console_input_unit;
unit*& current_unit = console_output.current_unit;
console_state_kind& console_state = console_output.console_state;

void open_console_device(unit& u, const char* name8) {
    // The name arrives as eight characters with trailing blanks.
    std::size_t length = 8;
    // USER and four blanks gives length 4; a name of blanks only gives 0.
    while (length > 0 && name8[length - 1] == ' ') {
        --length;
    }
    std::memset(u.name, ' ', sizeof u.name);
    std::memcpy(u.name, name8, length);
    u.name_length = static_cast<std::uint8_t>(length);
    // The console name makes it a formatted device, between records, owing
    // nothing, with no error.
    u.formatted = true;
    u.at_record_start = true;
    u.line_end_owed = false;
    u.io_error_category = 0;
    u.error_code = 0;
}

void open_console_units(unit& input, unit& output) {
    console_state = console_state_kind::fresh;
    open_console_device(input, "USER    ");
    open_console_device(output, "USER    ");
    console_input_unit = &input;
    console_unit = &output;
}

void record_unit_error(unit& u, std::uint8_t category, std::uint16_t code) {
    u.io_error_category = category;
    u.error_code = code;
}

void close_console_units() {
    static constexpr char line_end[] = "\r\n";
    if (console_unit != nullptr && console_unit->line_end_owed) {
        if (!line_ends_silenced(*console_unit)) {
            (void)write_console(line_end, sizeof line_end - 1, write_failure::closing);
        }
        // Cleared even when silenced or when the write failed: the debt is dropped, not retried.
        console_unit->line_end_owed = false;
    }
    // Cleared before the release, so it never points at freed storage.
    current_unit = nullptr;
    for (unit** u : {&console_input_unit, &console_unit}) {
        if (*u != nullptr) {
            platform::release(*u);
            *u = nullptr;
        }
    }
}

} // namespace arith
