// The pieces of the engine check's lines: patterns in hexadecimal and the
// raised conditions by name.
#pragma once

#include <cstdint>
#include <string>

#include "realops/extended.hpp"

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

} // namespace arith::check
