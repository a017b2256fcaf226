// Readable test output for extended values and condition flags.
#pragma once

#include <ostream>
#include <string>

#include "realops/extended.hpp"

namespace arith {

// Picked up by GoogleTest for failure messages: "SEEE:SSSSSSSSSSSSSSSS".
void PrintTo(const extended& value, std::ostream* out);

namespace test_support {

std::string extended_text(extended value);
// The raised conditions by letter, in status-word order: "I D Z O U P".
std::string flags_text(unsigned flags);

} // namespace test_support

} // namespace arith
