// Short names of the arithmetic conditions and of the control word's mask
// bits, for tables of cases. They are the library's own bits, checked here
// against the coprocessor's layout: conditions in status-word order, bits 0
// to 5, and the mask of each at the same place in the control word.
#pragma once

#include <cstdint>

#include "realops/extended.hpp"
#include "realops/real.hpp"

namespace arith::test_support::conditions {

inline constexpr unsigned none = 0;
inline constexpr unsigned inv = ext_flag::invalid;
inline constexpr unsigned den = ext_flag::denormal;
inline constexpr unsigned zdiv = ext_flag::zero_divide;
inline constexpr unsigned ovf = ext_flag::overflow;
inline constexpr unsigned unf = ext_flag::underflow;
inline constexpr unsigned inx = ext_flag::inexact;
inline constexpr unsigned all = inv | den | zdiv | ovf | unf | inx;

// Every condition masked, as control word bits.
inline constexpr std::uint16_t all_masks =
    control_bits::invalid_mask | control_bits::denormal_mask | control_bits::zero_divide_mask |
    control_bits::overflow_mask | control_bits::underflow_mask | control_bits::precision_mask;

static_assert(inv == 0x01 && den == 0x02 && zdiv == 0x04 && ovf == 0x08 && unf == 0x10 &&
              inx == 0x20);
static_assert(control_bits::invalid_mask == inv && control_bits::denormal_mask == den &&
              control_bits::zero_divide_mask == zdiv && control_bits::overflow_mask == ovf &&
              control_bits::underflow_mask == unf && control_bits::precision_mask == inx);

} // namespace arith::test_support::conditions
