// How a failed write of the host maps onto the operating-system error numbers
// the report speaks of, and the category each number belongs to.
#pragma once

#include <cstdint>

namespace arith {

// True for the host errors that mean "no room" (they are reported like a
// short write).
bool host_error_is_full_device(int host_error);
// The operating-system error number e for a host error number.
std::uint16_t os_error_number(int host_error);
// The report's category for operating-system error number e; never 0.
std::uint8_t os_error_category(std::uint16_t e);

} // namespace arith
