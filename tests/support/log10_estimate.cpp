#include "support/log10_estimate.hpp"

#include "base/bit_layout.hpp"
#include "support/extended_order.hpp"

namespace arith::test_support {

// 0.30102999566398119521 lies 0.42 of a unit above this value, so it is the
// nearest; log10(2) itself lies 0.56 above it and would round one unit up
// (...F799). Over every binary exponent of a double and its subnormals the
// two give the same rounded decimal exponent estimate.
extended nearest_log10_of_2() {
    return extended{0x9A209A84FBCFF798, 0x3FFD};
}

std::int32_t extended_exponent_estimate(std::int32_t binary_exponent) {
    unsigned flags = 0;
    extended product =
        extended_multiply(extended_from_integer(binary_exponent), nearest_log10_of_2(), flags);
    // Rounding to nearest is symmetric: round the magnitude, restore the sign.
    const bool negative = extended_layout::sign(product.sign_exponent);
    product.sign_exponent =
        extended_layout::pack(false, extended_layout::exponent(product.sign_exponent));
    const auto rounded = static_cast<std::int32_t>(extended_to_u64(product));
    return negative ? -rounded : rounded;
}

} // namespace arith::test_support
