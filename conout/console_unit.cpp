#include "conout/console_unit.hpp"

#include <cstring>

namespace arith {

unit* console_unit = nullptr;
unit* console_input_unit = nullptr;
unit* current_unit = nullptr;
console_state_kind console_state = console_state_kind::fresh;

void open_console_device(unit& u, const char* name8) {
    // The name arrives as eight characters with trailing blanks.
    std::size_t length = 8;
    while (length > 0 && name8[length - 1] == ' ') {
        --length;
    }
    std::memset(u.name, ' ', sizeof u.name);
    std::memcpy(u.name, name8, length);
    u.name_length = static_cast<std::uint8_t>(length);
    // The console name makes it a formatted, sequential device, between
    // records, owing nothing, with no error.
    u.formatted = true;
    u.sequential = true;
    u.device = true;
    u.at_record_start = 1;
    u.line_end_owed = 0;
    u.io_error_category = 0;
    u.error_code = 0;
}

} // namespace arith
