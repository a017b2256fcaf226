#pragma once

#include "numfmt/decimal_digits.hpp"

namespace arith {

// Rounds the record to n significant digits in place, half away from zero,
// decided by the first dropped digit alone; may raise the exponent by 1.
void round_digits(decimal_digits& record, int n);

} // namespace arith
