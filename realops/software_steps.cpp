// The steps on the software extended type: the functions the operations and
// the conversions are made of.
#include "realops/extended_steps.hpp"

#include "base/bit_layout.hpp"
#include "realops/nearest_even.hpp"

namespace arith {

namespace {

// The conversions round and compare only positive normal values.
std::uint64_t software_nearest_integer(extended value) {
    return nearest_integer(value.significand, static_cast<std::int32_t>(
                                                  extended_layout::exponent(value.sign_exponent)) -
                                                  extended_layout::bias);
}

// The order of two positive values: that of their exponents, and of their
// significands where the exponents are equal.
bool software_at_least(extended a, extended b) {
    const std::uint32_t ea = extended_layout::exponent(a.sign_exponent);
    const std::uint32_t eb = extended_layout::exponent(b.sign_exponent);
    return ea != eb ? ea > eb : a.significand >= b.significand;
}

real_order software_order(Real left, Real right, unsigned& flags) {
    (void)extended_from_real(left.bits, flags);
    (void)extended_from_real(right.bits, flags);
    const auto affine = static_cast<std::uint16_t>(arith_control & ~control_bits::infinity_control);
    return order_reals(left, right, affine);
}

constexpr extended_steps software{
    .name = "software",
    .widen_real = extended_from_real,
    .widen_double = extended_from_double,
    .multiply = extended_multiply,
    .divide = extended_divide,
    .store = extended_to_real,
    .nearest_integer = software_nearest_integer,
    .at_least = software_at_least,
    .order = software_order,
};

} // namespace

const extended_steps& software_steps() {
    return software;
}

} // namespace arith
