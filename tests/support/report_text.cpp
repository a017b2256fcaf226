/*
 * Builds the expected report and rewrites real output by regex to carry the same <PC> mark, so the
 * two compare as plain strings.
 */
#include "support/report_text.hpp"

#include <cstdio>
#include <regex>

namespace arith::test_support {

std::string report_text(const std::string& message, std::uint16_t code, std::uint16_t status) {
    char fields[64];
    std::string text = "\r\n? Error: " + message + "\r\n  Error Code";
    // Padded to five columns: 200 gives "Error Code  200".
    std::snprintf(fields, sizeof fields, "%5u", static_cast<unsigned>(code));
    text += fields;
    if (status != 0) {
        std::snprintf(fields, sizeof fields, ", Status  %04X", static_cast<unsigned>(status));
        text += fields;
    }
    // No line end follows the mark, because with_pc_placeholder's pattern consumes the line's own.
    return text + "\r\n<PC>";
}

std::string with_pc_placeholder(const std::string& out) {
    static const std::regex pc_line(
        "PC = [0-9A-F]{4}: [0-9A-F]{4}; SS = [0-9A-F]{4}, FP = [0-9A-F]{4}, SP = [0-9A-F]{4}\r\n");
    return std::regex_replace(out, pc_line, "<PC>");
}

} // namespace arith::test_support
