// The steps on the host's x87 unit, each in a session of its own. As in the
// hardware engine, every operand and result is a volatile object, so that
// each step is one instruction of the unit on values kept in memory.
#include <cmath>

#include "realops/extended_steps.hpp"
#include "realops/x87_unit.hpp"

#if ARITH_HAVE_X87

namespace arith {

namespace {

using x87::as_extended;
using x87::as_float;
using x87::as_long_double;
using x87::unit_session;

// The pattern reaches the unit inside the session: on 32-bit x86 a load of
// it into a register quiets a signaling NaN, raising invalid.
extended unit_widen_real(std::uint32_t bits, unsigned& flags) {
    unit_session session;
    volatile long double wide = as_float(Real{bits});
    flags |= session.take_conditions();
    return as_extended(wide);
}

extended unit_widen_double(std::uint64_t bits, unsigned& flags) {
    unit_session session;
    volatile long double wide = std::bit_cast<double>(bits);
    flags |= session.take_conditions();
    return as_extended(wide);
}

// An 80-bit operand is moved into the unit without any condition, so the
// moves stay outside the session.
extended unit_multiply(extended a, extended b, unsigned& flags) {
    volatile long double x = as_long_double(a);
    volatile long double y = as_long_double(b);
    unit_session session;
    volatile long double product = x * y;
    flags |= session.take_conditions();
    return as_extended(product);
}

extended unit_divide(extended dividend, extended divisor, unsigned& flags) {
    volatile long double x = as_long_double(dividend);
    volatile long double y = as_long_double(divisor);
    unit_session session;
    volatile long double quotient = x / y;
    flags |= session.take_conditions();
    return as_extended(quotient);
}

// A store raises no denormal condition; on 32-bit x86 the compiler's reload
// of its rounded temporary would, for a subnormal result.
std::uint32_t unit_store(extended value, unsigned& flags) {
    volatile long double x = as_long_double(value);
    unit_session session;
    volatile float stored = static_cast<float>(x);
    flags |= session.take_conditions() & ~ext_flag::denormal;
    const float result = stored;
    return std::bit_cast<std::uint32_t>(result);
}

// The unit's integer store, under the session's rounding to nearest.
std::uint64_t unit_nearest_integer(extended value) {
    volatile long double x = as_long_double(value);
    unit_session session;
    const long long rounded = std::llrintl(x);
    return static_cast<std::uint64_t>(rounded);
}

bool unit_at_least(extended a, extended b) {
    volatile long double x = as_long_double(a);
    volatile long double y = as_long_double(b);
    unit_session session;
    return x >= y;
}

// The quiet comparisons: a NaN is unordered without a condition of its own
// (a signaling one has raised invalid at its load already).
real_order unit_order(Real left, Real right, unsigned& flags) {
    unit_session session;
    volatile long double x = as_float(left);
    volatile long double y = as_float(right);
    const long double a = x;
    const long double b = y;
    real_order order = real_order::equal;
    if (std::isunordered(a, b)) {
        order = real_order::unordered;
    } else if (std::isless(a, b)) {
        order = real_order::less;
    } else if (std::isgreater(a, b)) {
        order = real_order::greater;
    }
    flags |= session.take_conditions();
    return order;
}

constexpr extended_steps hardware{
    .name = "hardware",
    .widen_real = unit_widen_real,
    .widen_double = unit_widen_double,
    .multiply = unit_multiply,
    .divide = unit_divide,
    .store = unit_store,
    .nearest_integer = unit_nearest_integer,
    .at_least = unit_at_least,
    .order = unit_order,
};

} // namespace

const extended_steps* hardware_steps() {
    return &hardware;
}

} // namespace arith

#else

namespace arith {

const extended_steps* hardware_steps() {
    return nullptr;
}

} // namespace arith

#endif
