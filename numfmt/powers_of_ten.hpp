// The extended constants of the decimal conversion: powers of ten and one
// tenth, each the extended value nearest the exact number (64-bit
// significand, to nearest, ties to even). Held as bit patterns so that no
// host arithmetic or literal conversion is involved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "realops/extended.hpp"

namespace arith {

struct power_of_ten {
    std::int16_t power; // `value` is the extended value nearest 10^power
    extended value;
};

// The octal-digit powers 10^(j * 8^g), and the reciprocals 10^-(j * 8^g),
// for the digit j (1 to 7) at the octal place g (0 to 2) of a decimal
// exponent, in place-then-digit order: the power of digit j at place g is
// entry g * octal_digits_per_place + j - 1. Held: j = 1..7 at places 0 and
// 1; at place 2, j = 1..5 upwards and 1..4 downwards, which covers every
// exponent estimate of a finite double (-323 to 309).
inline constexpr std::size_t octal_digits_per_place = 7;
std::span<const power_of_ten> octal_upward_powers();
std::span<const power_of_ten> octal_downward_powers();

// 10^m for m from 0 to scaling_power_count - 1 as the power-table method
// scales by it: the nearest extended values of 10^206, 10^108, 10^55 and
// the exact 10^27 down to 10^1, each taken once, largest first, when it
// still fits into what is left of m, multiplied one after another into 1,
// each product rounded to nearest, ties to even (exact up to 10^27). Worked
// out while the program is built.
inline constexpr std::size_t scaling_power_count = 400;
std::span<const extended> scaling_powers();

// The extended value nearest 0.1.
extended nearest_one_tenth();

} // namespace arith
