// The self-test's arithmetic operations, on the engine in use, with the
// unmasked conditions ending the run.
#include "realops/operations.hpp"

#include "base/call_context.hpp"
#include "base/report.hpp"
#include "realops/engine.hpp"

namespace arith {

namespace {

// The numbered errors of the conditions that can be reported.
constexpr int invalid_error = 136;
constexpr int zero_divide_error = 100;
constexpr int overflow_error = 101;

Real checked(const arith_result& r) {
    if (const int n = unmasked_error(r.flags, arith_control)) {
        report_numbered_error(n);
    }
    return r.value;
}

} // namespace

int unmasked_error(unsigned flags, std::uint16_t control) {
    // Denormal, underflow and inexact have no numbered error: under the
    // run's control setting they are masked, and a setting that unmasked
    // them would have nothing to report them as.
    const auto raised = [&](unsigned flag, std::uint16_t mask) {
        return (flags & flag) != 0 && (control & mask) == 0;
    };
    if (raised(ext_flag::invalid, control_bits::invalid_mask)) {
        return invalid_error;
    }
    if (raised(ext_flag::zero_divide, control_bits::zero_divide_mask)) {
        return zero_divide_error;
    }
    if (raised(ext_flag::overflow, control_bits::overflow_mask)) {
        return overflow_error;
    }
    return 0;
}

extended real_from_integer(Integer value) {
    return extended_from_integer(value);
}

Real real_multiply(Real first, Real second) {
    const call_scope scope;
    return checked(active_engine().multiply(first, second));
}

Real real_divide(Real dividend, extended divisor) {
    const call_scope scope;
    return checked(active_engine().divide(dividend, divisor));
}

Real real_add(Real first, Real second) {
    const call_scope scope;
    return checked(active_engine().add(first, second));
}

} // namespace arith
