// The console units and the program-wide console state.
#pragma once

#include <cstdint>

#include "base/build.hpp"

namespace arith {

// What the console did last: nothing yet, write a record, or read (a
// keyboard read or the reply to the pause prompt).
enum class console_state_kind : std::uint8_t { fresh, after_output, after_input };

struct unit {
    char name[8];
    std::uint8_t name_length;
    bool formatted;
    bool at_record_start;           // between records; the line end is not written yet
    bool line_end_owed;             // a record ended and its 0D 0A is still due
    std::uint8_t io_error_category; // 0: no error
    std::uint16_t error_code;
};

// Both live from start-up to the termination sequence (null before).
extern unit*& console_unit;
extern unit*& console_input_unit;
// The unit the current statement works on, or null.
extern unit*& current_unit;

extern console_state_kind& console_state;

// A unit opened on the console device under the given name: formatted,
// between records, nothing owed, no error.
void open_console_device(unit& u, const char* name8);

// Makes console_unit the unit the current statement works on.
inline void select_console_unit() {
    current_unit = console_unit;
}

// The two console units, in storage the caller got for them, named "USER"
// and opened; nothing has passed through the console yet.
void open_console_units(unit& input, unit& output);

// Records a failure on the unit, for its input/output error report.
void record_unit_error(unit& u, std::uint8_t category, std::uint16_t code);

// True while the unit writes no line ends: in the build where a unit that
// carries an error writes none, neither as carriage control nor when closed.
inline bool line_ends_silenced(const unit& u) {
    return current_build().unit_error_silences_line_ends && u.io_error_category != 0;
}

// Closes both console units: the output unit writes the line end it still
// owes (unless silenced), then both are released to the heap and no unit is
// current. A failed write is let go, and an interrupt that comes meanwhile
// does not stop the line end from being written.
void close_console_units();

} // namespace arith
