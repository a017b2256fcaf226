// Formatted output statements under an edit list: begin, items, end.
#pragma once

#include <cstddef>
#include <cstdint>

#include "realops/real.hpp"

namespace arith {

// `text_length` is the number of bytes the edit list holds: a position past
// its last byte fails like a position past `limit`.
void formatted_write_begin(std::int16_t unit_number, std::uint16_t direction, std::int16_t limit,
                           const char* text, std::size_t text_length);
void formatted_write_real4(Real value);
void formatted_write_end();

} // namespace arith
