#include "realops/real.hpp"

#include "base/bit_layout.hpp"
#include "base/call_context.hpp"
#include "base/report.hpp"

namespace arith {

namespace {

using real = single_layout;

// The magnitude of +infinity is the exponent field alone; every NaN's lies
// above it.
constexpr bool is_nan(std::uint32_t bits) {
    return (bits & real::magnitude_mask) > real::exponent_mask;
}
constexpr bool is_infinity(std::uint32_t bits) {
    return (bits & real::magnitude_mask) == real::exponent_mask;
}
constexpr bool is_zero(std::uint32_t bits) {
    return (bits & real::magnitude_mask) == 0;
}

} // namespace

real_order order_reals(Real left, Real right, std::uint16_t control) {
    const std::uint32_t a = left.bits;
    const std::uint32_t b = right.bits;

    // Step 1: a NaN on either side has no order.
    if (is_nan(a) || is_nan(b)) {
        return real_order::unordered;
    }
    // Step 2: under projective closure an infinity has no sign and no place
    // in the order; under affine closure it is the extreme of its sign and
    // the magnitude comparison below already places it there.
    if ((is_infinity(a) || is_infinity(b)) && (control & control_bits::infinity_control) != 0) {
        return real_order::unordered;
    }
    // Step 3: +0 and -0 are equal.
    if (is_zero(a) && is_zero(b)) {
        return real_order::equal;
    }
    // Step 4: differing signs decide.
    if (real::sign(a) != real::sign(b)) {
        return real::sign(a) ? real_order::less : real_order::greater;
    }
    // Step 5: same sign, compare the 31 magnitude bits; negatives reverse.
    const std::uint32_t ma = a & real::magnitude_mask;
    const std::uint32_t mb = b & real::magnitude_mask;
    if (ma == mb) {
        return real_order::equal;
    }
    const bool left_larger = ma > mb;
    const bool negative = real::sign(a);
    return left_larger != negative ? real_order::greater : real_order::less;
}

real_order compare_reals(Real left, Real right) {
    const call_scope scope;
    const real_order order = order_reals(left, right, arith_control);
    if (order == real_order::unordered) {
        report_numbered_error(136);
    }
    return order;
}

} // namespace arith
