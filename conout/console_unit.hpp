// The console units and the program-wide console state.
#pragma once

#include <csignal>
#include <cstdint>

namespace arith {

// What the console did last: nothing yet, write a record, or read (a
// keyboard read or the reply to the pause prompt).
enum class console_state_kind : std::uint8_t { fresh, after_output, after_input };

struct unit {
    char name[8];
    std::uint8_t name_length;
    bool formatted;
    bool sequential;
    bool device;
    // Read by the console interrupt's termination sequence, hence sig_atomic_t.
    volatile std::sig_atomic_t at_record_start; // between records; the line end is not written yet
    volatile std::sig_atomic_t line_end_owed;   // a record ended and its 0D 0A is still due
    volatile std::sig_atomic_t io_error_category; // 0: no error
    std::uint16_t error_code;
};

// Both live from start-up to the termination sequence (null before).
extern unit* console_unit;
extern unit* console_input_unit;
// The unit the current statement works on, or null.
extern unit* current_unit;

extern console_state_kind console_state;

// A unit opened on the console device under the given name: formatted,
// sequential, between records, nothing owed, no error.
void open_console_device(unit& u, const char* name8);

} // namespace arith
