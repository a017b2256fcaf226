#include "conout/console_output_state.hpp"

#include "conout/console_unit.hpp"
#include "conout/edit_list.hpp"
#include "conout/list_output.hpp"
#include "conout/record.hpp"

namespace arith {

void reset_console_output() {
    console_unit = nullptr;
    console_input_unit = nullptr;
    current_unit = nullptr;
    console_state = console_state_kind::fresh;
    reset_record_buffer();
    reset_list_output();
    edit_list = edit_list_state{};
}

} // namespace arith
