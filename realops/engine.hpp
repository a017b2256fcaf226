// Where the arithmetic of the self-test runs: on the host's floating-point
// unit in extended precision, or in software on the extended type. Both store
// the same patterns and raise the same conditions.
#pragma once

#include "realops/extended.hpp"
#include "realops/real.hpp"

namespace arith {

struct arith_result {
    Real value;     // the pattern stored into the Real
    unsigned flags; // ext_flag bits raised by the load, the operation and the store
};

struct arith_engine {
    const char* name;
    arith_result (*multiply)(Real first, Real second);
    arith_result (*divide)(Real dividend, extended divisor);
    arith_result (*add)(Real first, Real second);
};

const arith_engine& software_engine();
// The floating-point unit where the host's long double is the 80-bit format;
// elsewhere this is the software engine.
const arith_engine& hardware_engine();

void install_engine(const arith_engine& engine);
const arith_engine& active_engine();

} // namespace arith
