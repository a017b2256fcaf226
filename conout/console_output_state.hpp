// What the console output keeps from one statement to the next, in one
// object: the console units and the unit the statement works on (pointers
// only: the storage is its owner's), what the console did last, the record
// buffer and its fill, the columns left in a list-directed record, and the
// edit-list state. A run starts from a fresh one (reset_console_output).
#pragma once

#include <cstddef>
#include <cstdint>

#include "conout/console_unit.hpp"
#include "conout/edit_list.hpp"
#include "conout/record.hpp"

namespace arith {

struct console_output_state {
    unit* console_unit = nullptr;
    unit* console_input_unit = nullptr;
    unit* current_unit = nullptr;
    console_state_kind console_state = console_state_kind::fresh;
    char record_buffer[record_capacity] = {};
    std::size_t record_position = 0;
    std::int32_t list_columns_left = 0;
    edit_list_state edit_list{};
};

extern console_output_state console_output;

// A fresh state assigned (nothing is released: the units' storage is the
// caller's), with no list translated.
void reset_console_output();

} // namespace arith
