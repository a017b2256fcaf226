// The pieces of the engine check's lines: patterns in hexadecimal and the
// raised conditions by name.
#pragma once

#include <cstdint>
#include <string>

#include "realops/extended.hpp"
#include "tools/check_operation.hpp"

namespace arith::check {

// The names of the six conditions in the status word's order, as the lines
// show them and --wrong-hardware takes them.
inline constexpr const char* flag_names[6] = {"invalid",  "denormal",  "zero-divide",
                                              "overflow", "underflow", "inexact"};

void put_hex32(std::uint64_t bits, std::string& line);
void put_hex64(std::uint64_t bits, std::string& line);
// "SEEE:SSSSSSSSSSSSSSSS": the sign and exponent, then the significand.
void put_extended(extended value, std::string& line);
void put_decimal(std::int64_t value, std::string& line);
// " [overflow inexact]", or " []" for none.
void put_flags(unsigned flags, std::string& line);
// The two operand patterns, "XXXXXXXX YYYYYYYY".
void put_two_patterns(const check_operands& operands, std::string& line);
// A stored pattern and its conditions, "XXXXXXXX [inexact]".
void put_pattern(const check_outcome& outcome, std::string& line);

} // namespace arith::check
