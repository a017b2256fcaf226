// The run-time error report: a line end and three lines on standard output,
// then the termination sequence. Declared on the floor so that every layer
// can end the run through it; defined by the run-time layer
// (runtime/report.cpp), which reads the current unit and runs the
// termination sequence, and which every program links.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/category.hpp"

namespace arith {

[[noreturn]] void report_run_time_error(const char* message, std::size_t length, std::uint16_t code,
                                        std::uint16_t status);
// Reports the failure recorded on the current unit; nothing without one.
void report_io_error();
[[noreturn]] void report_operation_error(std::uint16_t code, std::uint8_t category);
[[noreturn]] void report_numbered_error(int n);

// Error codes raised by the output and start-up paths.
namespace io_code {
inline constexpr std::uint16_t short_write = 1028;
inline constexpr std::uint16_t failed_write_base = 1030;
inline constexpr std::uint16_t unit_not_created = 1268;
} // namespace io_code

// The report's text pieces, for tests.
struct report_field {
    char text[5];
};
report_field decimal_field(std::uint16_t value);
report_field hex_field(std::uint16_t value);

} // namespace arith
