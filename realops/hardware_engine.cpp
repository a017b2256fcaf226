// The engine that carries the steps out on the host's floating-point unit,
// where the host's long double is the coprocessor's 80-bit extended format.
// Elsewhere the software engine stands in.
#include "realops/engine.hpp"
#include "realops/x87_unit.hpp"

#if ARITH_HAVE_X87

namespace arith {

namespace {

using x87::as_float;
using x87::as_long_double;
using x87::as_real;
using x87::unit_session;

// The volatile objects keep every step in memory and in order: each Real is
// loaded by the unit from its 32-bit pattern (the widening, with its
// conditions) and kept as a long double, the operation runs on the unit's
// registers and its 80-bit result is kept too, then stored as a 32-bit
// pattern (the rounding to Real, with its conditions). Without the kept
// intermediates the compiler may legally do the whole step in single
// precision, which stores the same values but raises other conditions.

// The rounding of the working result to Real, its conditions collected
// apart from the operation's. A store from the unit's register raises
// overflow, underflow and precision, never denormal; but on 32-bit x86 the
// compiler rounds through a float temporary and loads it again, and that
// load flags a subnormal result as a denormal operand, which is no
// condition of the step.
arith_result store_real(unit_session& session, const volatile long double& result) {
    const unsigned operation = session.take_conditions();
    volatile float stored = static_cast<float>(result);
    const unsigned store = session.take_conditions() & ~ext_flag::denormal;
    const float value = stored;
    return arith_result{as_real(value), operation | store};
}

arith_result unit_multiply(Real first, Real second) {
    unit_session session;
    volatile long double a = as_float(first);
    volatile long double b = as_float(second);
    volatile long double product = a * b;
    return store_real(session, product);
}

arith_result unit_divide(Real dividend, extended divisor) {
    const long double wide_divisor = as_long_double(divisor);
    unit_session session;
    volatile long double a = as_float(dividend);
    volatile long double b = wide_divisor;
    volatile long double quotient = a / b;
    return store_real(session, quotient);
}

arith_result unit_add(Real first, Real second) {
    unit_session session;
    volatile long double a = as_float(first);
    volatile long double b = as_float(second);
    volatile long double sum = a + b;
    return store_real(session, sum);
}

constexpr arith_engine hardware{"hardware", unit_multiply, unit_divide, unit_add};

} // namespace

const arith_engine& hardware_engine() {
    return hardware;
}

} // namespace arith

#else

namespace arith {

const arith_engine& hardware_engine() {
    return software_engine();
}

} // namespace arith

#endif
