// The report of an input/output error: the message made from the failing
// unit's category and name, then the run-time error report (base/report.hpp).
#pragma once

#include <cstdint>

namespace arith {

// Reports the failure recorded on the current unit; nothing without one.
void report_io_error();
// A failure the run-time support detects itself: recorded on the current
// unit and reported as its input/output error, or, with no unit current, as
// "Operation error in runtime" with no status.
[[noreturn]] void report_operation_error(std::uint16_t code, std::uint8_t category);

} // namespace arith
