// List-directed output statements: begin, items, end.
#pragma once

#include <cstdint>

#include "realops/real.hpp"

namespace arith {

void list_write_begin(std::int16_t unit_number, std::uint16_t options);
void list_write_character(std::int32_t length, const char* text);
void list_write_real4(Real value);
void list_write_end();

// Places one numeric field of `width` characters after a separator blank.
void put_list_field(std::int32_t width, std::int32_t leading_blanks, const char* body,
                    std::int32_t body_length);

} // namespace arith
