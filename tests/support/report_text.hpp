// The expected text of a run-time error report, and a way to compare output
// that holds one: the "PC =" line is matched by its layout, since its words
// depend on the program's stack.
#pragma once

#include <cstdint>
#include <string>

namespace arith::test_support {

// The report's lines with the "PC =" line written as the placeholder "<PC>".
std::string report_text(const std::string& message, std::uint16_t code, std::uint16_t status = 0);

// `out` with every "PC =" line of the right layout replaced by "<PC>", so
// that it can be compared with report_text. A line of the wrong layout is
// left alone and the comparison fails on it.
std::string with_pc_placeholder(const std::string& out);

} // namespace arith::test_support
