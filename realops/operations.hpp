// The operations of the self-test: each loads its operands into a working
// value, combines them, and stores the result into a Real. A condition that
// the control setting leaves unmasked ends the run with its numbered error.
#pragma once

#include "realops/extended.hpp"
#include "realops/real.hpp"

namespace arith {

extended real_from_integer(Integer value);
Real real_multiply(Real first, Real second);
Real real_divide(Real dividend, extended divisor);
Real real_add(Real first, Real second);

// The numbered error (100, 101 or 136) that `flags` raises under the control
// setting, or 0 when every raised condition is masked.
int unmasked_error(unsigned flags, std::uint16_t control);

} // namespace arith
