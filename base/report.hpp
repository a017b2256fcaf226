// The run-time error report: a line end and three lines on standard output,
// then the end of the run (run_end.hpp). On the floor, so that every layer
// can end the run through it; the report of an input/output error, which
// reads the unit's status, is the console's (conout/io_report.hpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/category.hpp"

namespace arith {

[[noreturn]] void report_run_time_error(const char* message, std::size_t length, std::uint16_t code,
                                        std::uint16_t status);
[[noreturn]] void report_numbered_error(int n);

// The run ends through the report: it has failed (the report marks it; its
// exit status says so). The mark is the floor's state.
void note_run_failed();
bool run_failed();

// Appends `count` bytes of `text` to a message of `length` bytes in an area
// of `capacity`, never beyond its end.
void append_to_message(char* area, std::size_t capacity, std::size_t& length, const char* text,
                       std::size_t count);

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
