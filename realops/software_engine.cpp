// The engine that carries the steps out on the software extended type: used
// when no coprocessor is, and the reference the coprocessor must agree with.
#include "realops/engine.hpp"

namespace arith {

namespace {

// Each operation widens the Real operands (exact), carries out the operation
// rounded to 64 bits, and stores the result into a Real; the conditions of
// all three are gathered.

arith_result software_multiply(Real first, Real second) {
    unsigned flags = 0;
    const extended a = extended_from_real(first.bits, flags);
    const extended b = extended_from_real(second.bits, flags);
    const extended product = extended_multiply(a, b, flags);
    const std::uint32_t stored = extended_to_real(product, flags);
    return arith_result{Real{stored}, flags};
}

arith_result software_divide(Real dividend, extended divisor) {
    unsigned flags = 0;
    const extended a = extended_from_real(dividend.bits, flags);
    const extended quotient = extended_divide(a, divisor, flags);
    const std::uint32_t stored = extended_to_real(quotient, flags);
    return arith_result{Real{stored}, flags};
}

arith_result software_add(Real first, Real second) {
    unsigned flags = 0;
    const extended a = extended_from_real(first.bits, flags);
    const extended b = extended_from_real(second.bits, flags);
    const extended sum = extended_add(a, b, flags);
    const std::uint32_t stored = extended_to_real(sum, flags);
    return arith_result{Real{stored}, flags};
}

constexpr arith_engine software{"software", software_multiply, software_divide, software_add};

} // namespace

const arith_engine& software_engine() {
    return software;
}

} // namespace arith
