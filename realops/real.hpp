// Real and Integer, the arithmetic control setting, and the one comparison.
#pragma once

#include <cstdint>

namespace arith {

// A single-precision value, kept as its 32-bit pattern: an assignment is a
// copy of the pattern, whatever it holds.
struct Real {
    std::uint32_t bits;
    friend constexpr bool operator==(Real, Real) = default;
};

using Integer = std::int32_t;

// The control word in force for the whole run, in the coprocessor's layout.
inline constexpr std::uint16_t arith_control = 0x1332;

namespace control_bits {
inline constexpr std::uint16_t invalid_mask = 1u << 0;
inline constexpr std::uint16_t denormal_mask = 1u << 1;
inline constexpr std::uint16_t zero_divide_mask = 1u << 2;
inline constexpr std::uint16_t overflow_mask = 1u << 3;
inline constexpr std::uint16_t underflow_mask = 1u << 4;
inline constexpr std::uint16_t precision_mask = 1u << 5;
inline constexpr std::uint16_t infinity_control = 1u << 12;
} // namespace control_bits

enum class real_order : std::uint8_t { less, equal, greater, unordered };

// The order of two stored Reals under a control word. Pure: never reports.
real_order order_reals(Real left, Real right, std::uint16_t control);

// The comparison the self-test makes: less, equal or greater. An unordered
// pair ends the run with error 2136 and does not come back.
real_order compare_reals(Real left, Real right);

} // namespace arith
