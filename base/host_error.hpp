// How a failed write of the host maps onto the operating-system error numbers
// the report speaks of, and the category each number belongs to.
#pragma once

#include <cerrno>
#include <cstdint>

namespace arith {

// The host error of a write past the user's disk quota. A host without
// quotas of that kind (Windows: its C library has no EDQUOT) gets a number
// that none of its C library's errors takes, so that the error can still be
// named, made and reported the same as elsewhere.
#if defined(EDQUOT)
inline constexpr int quota_exceeded_error = EDQUOT;
#else
inline constexpr int quota_exceeded_error = 0x7FFF;
#endif

// True for the host errors that mean "no room" (they are reported like a
// short write).
bool host_error_is_full_device(int host_error);
// The operating-system error number e for a host error number.
std::uint16_t os_error_number(int host_error);
// The report's category for operating-system error number e; never 0.
std::uint8_t os_error_category(std::uint16_t e);

} // namespace arith
