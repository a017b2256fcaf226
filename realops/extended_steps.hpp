// The single steps under the operations and the decimal conversions, one at
// a time with the conditions each raises, on either side of the arithmetic:
// the software extended type, or the host's floating-point unit where it has
// the coprocessor's 80-bit format. The self-test's own path never goes
// through this table; it lets a check run the same steps on both sides and
// compare them.
#pragma once

#include <cstdint>

#include "realops/extended.hpp"
#include "realops/real.hpp"

namespace arith {

struct extended_steps {
    const char* name;
    // The exact widenings of a Real's and a double's pattern.
    extended (*widen_real)(std::uint32_t bits, unsigned& flags);
    extended (*widen_double)(std::uint64_t bits, unsigned& flags);
    // Rounded to 64 bits, to nearest, ties to even.
    extended (*multiply)(extended a, extended b, unsigned& flags);
    extended (*divide)(extended dividend, extended divisor, unsigned& flags);
    // The store into a Real, rounded to nearest, ties to even.
    std::uint32_t (*store)(extended value, unsigned& flags);
    // The nearest integer of a positive normal value below 2^63, ties to
    // even. Its conditions are no part of any result and are not kept.
    std::uint64_t (*nearest_integer)(extended value);
    // a >= b for positive normal values.
    bool (*at_least)(extended a, extended b);
    // The order of two Reals, each loaded (with the load's conditions) and
    // compared under affine closure, where each infinity is the extreme of
    // its sign: the only closure the unit has.
    real_order (*order)(Real left, Real right, unsigned& flags);
};

const extended_steps& software_steps();
// The host's unit; nullptr where the host has none in the 80-bit format.
const extended_steps* hardware_steps();

} // namespace arith
