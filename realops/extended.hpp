// The working value: the coprocessor's 80-bit extended format, carried out in
// software so that every result is the same on any host.
//
// Every operation rounds to a 64-bit significand, to nearest with ties to
// even, and raises the IEEE conditions it meets in `flags` (bits in the
// coprocessor's status-word order). Nothing here consults the host's
// floating-point unit.
#pragma once

#include <cstdint>

#include "base/bit_layout.hpp"

namespace arith {

// The fields as extended_layout lays them out.
struct extended {
    std::uint64_t significand;   // explicit integer bit (bit 63) for normal values
    std::uint16_t sign_exponent; // bit 15 sign, bits 14..0 exponent biased by 16383
    friend constexpr bool operator==(extended, extended) = default;
};

namespace ext_flag {
inline constexpr unsigned invalid = 1u << 0;
inline constexpr unsigned denormal = 1u << 1;
inline constexpr unsigned zero_divide = 1u << 2;
inline constexpr unsigned overflow = 1u << 3;
inline constexpr unsigned underflow = 1u << 4;
inline constexpr unsigned inexact = 1u << 5;
} // namespace ext_flag

// Exact widenings. A signaling NaN is quieted and raises invalid; a
// subnormal operand raises denormal.
extended extended_from_real(std::uint32_t bits, unsigned& flags);
extended extended_from_double(std::uint64_t bits, unsigned& flags);
extended extended_from_integer(std::int32_t value);
extended extended_from_u64(std::uint64_t value);

// Arithmetic, each result rounded to 64 bits, to nearest, ties to even.
extended extended_multiply(extended a, extended b, unsigned& flags);
extended extended_divide(extended dividend, extended divisor, unsigned& flags);
extended extended_add(extended a, extended b, unsigned& flags);

// The store into a Real: rounded to nearest, ties to even; too large is
// overflow (with the infinity as value), too small a subnormal or zero
// (underflow when tiny and inexact).
std::uint32_t extended_to_real(extended value, unsigned& flags);

} // namespace arith
