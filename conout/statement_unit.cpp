#include "conout/statement_unit.hpp"

#include "base/category.hpp"
#include "conout/io_report.hpp"
#include "conout/record.hpp"

namespace arith {

void select_output_unit(std::int16_t unit_number, std::uint16_t direction) {
    // The record is begun first, so that a refusal is reported on the
    // console unit, as every failure of a statement is.
    begin_console_record();
    if (unit_number != console_unit_number || direction != output_direction) {
        report_operation_error(unit_not_open_code, category::operation);
    }
}

} // namespace arith
