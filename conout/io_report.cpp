/*
 * Turns an input/output failure into the run-time error report: a failure found by the run-time
 * support is first stored on the current unit, and the message is then built from what that unit
 * holds.
 */
#include "conout/io_report.hpp"

#include <cstring>

#include "base/build.hpp"
#include "base/report.hpp"
#include "conout/console_unit.hpp"

namespace arith {

namespace {

constexpr std::size_t longest_io_message = 78;

} // namespace

void report_io_error() {
    unit* u = current_unit;
    if (u == nullptr) {
        return;
    }
    const auto c = static_cast<std::uint8_t>(u->io_error_category);
    char message[longest_io_message];
    std::size_t length = 0;
    const char* text = category_text(c, current_build());
    // Without a category text the message starts at " error in file ".
    if (text != nullptr) {
        append_to_message(message, sizeof message, length, text, std::strlen(text));
    }
    static constexpr char in_file[] = " error in file ";
    // These 15 bytes leave 63 of the 78 for category text and name together.
    append_to_message(message, sizeof message, length, in_file, sizeof in_file - 1);
    // The name is cut so that the whole message stays within 78 bytes.
    append_to_message(message, sizeof message, length, u->name, u->name_length);
    report_run_time_error(message, length, u->error_code, c);
}

void report_operation_error(std::uint16_t code, std::uint8_t category) {
    if (current_unit != nullptr) {
        // Must come first: report_io_error takes no arguments and reads category and code back
        // from the unit.
        record_unit_error(*current_unit, category, code);
        report_io_error();
    }
    static constexpr char no_unit[] = "Operation error in runtime";
    report_run_time_error(no_unit, sizeof no_unit - 1, code, 0);
}

} // namespace arith
