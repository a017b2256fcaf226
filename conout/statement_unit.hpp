// The unit an output statement names. Unit 0 is the console unit, the only
// unit there is, and direction 0 is output, the only transfer it takes; a
// statement that names any other finds no unit open for its transfer.
#pragma once

#include <cstdint>

namespace arith {

inline constexpr std::int16_t console_unit_number = 0;
inline constexpr std::uint16_t output_direction = 0;
// The selected unit is not open for the statement's transfer (category
// operation).
inline constexpr std::uint16_t unit_not_open_code = 1231;

// Makes the console unit current for the statement's record, as
// begin_console_record does, for unit 0 and output; any other unit or
// direction then ends the run with 1231.
void select_output_unit(std::int16_t unit_number, std::uint16_t direction);

} // namespace arith
