// The self-test sequence and the faults a test can play into it.
#pragma once

#include <optional>

#include "realops/real.hpp"

namespace arith {

// A machine with faulty arithmetic: each step that is set stores the given
// pattern in place of what the step computes.
struct self_test_faults {
    std::optional<Real> bert;
    std::optional<Real> alf;
    std::optional<Real> product;
    std::optional<Real> quotient;
    std::optional<Real> sum;
};

void set_self_test_faults(const self_test_faults& faults);

// The thirteen statements; ends with the stop statement and never returns.
[[noreturn]] void run_self_test();

} // namespace arith
