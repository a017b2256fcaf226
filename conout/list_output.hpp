// List-directed output statements: begin, items, end.
#pragma once

#include <cstdint>

#include "realops/real.hpp"

namespace arith {

void list_write_begin(std::int16_t unit_number, std::uint16_t options);
void list_write_character(std::int32_t length, const char* text);
void list_write_real4(Real value);
void list_write_end();

} // namespace arith
