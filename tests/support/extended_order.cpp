#include "support/extended_order.hpp"

#include <climits>

#include "realops/extended_internal.hpp"

namespace arith::test_support {

namespace {

using namespace ext_detail;

// The magnitude as (exponent, significand), compared lexicographically: a
// denormal is normalised so that it sorts below every normal, zero below all.
struct magnitude_key {
    std::int32_t exponent;
    std::uint64_t significand;
};

magnitude_key key_of(extended value) {
    switch (classify(value)) {
    case operand_class::zero:
        return magnitude_key{INT32_MIN, 0};
    case operand_class::denormal:
    case operand_class::normal: {
        const unpacked u = unpack_finite(value);
        return magnitude_key{u.exponent, u.significand};
    }
    default:
        // Infinities sort above every finite value; other encodings have no
        // meaningful place and simply sort by their bits.
        return magnitude_key{
            static_cast<std::int32_t>(extended_layout::exponent(value.sign_exponent)),
            value.significand};
    }
}

int compare_magnitudes(magnitude_key a, magnitude_key b) {
    if (a.exponent != b.exponent) {
        return a.exponent < b.exponent ? -1 : 1;
    }
    if (a.significand != b.significand) {
        return a.significand < b.significand ? -1 : 1;
    }
    return 0;
}

} // namespace

int extended_compare(extended a, extended b) {
    const bool zero_a = classify(a) == operand_class::zero;
    const bool zero_b = classify(b) == operand_class::zero;
    if (zero_a && zero_b) {
        return 0; // +0 equals -0
    }
    // A zero counts as neither negative nor positive: below every positive
    // value, above every negative one.
    const bool negative_a = !zero_a && is_negative(a);
    const bool negative_b = !zero_b && is_negative(b);
    if (negative_a != negative_b) {
        return negative_a ? -1 : 1;
    }
    const int order = compare_magnitudes(key_of(a), key_of(b));
    return negative_a ? -order : order;
}

bool extended_is_nan(extended value) {
    return extended_layout::exponent(value.sign_exponent) == extended_layout::exponent_all_ones &&
           (value.significand & ~extended_layout::integer_bit) != 0;
}

bool extended_is_infinity(extended value) {
    return classify(value) == operand_class::infinity;
}

bool extended_is_zero(extended value) {
    return classify(value) == operand_class::zero;
}

std::uint64_t extended_to_u64(extended value) {
    const operand_class value_class = classify(value);
    if (value_class == operand_class::zero || is_negative(value) || is_nan_class(value_class) ||
        value_class == operand_class::unsupported) {
        return 0;
    }
    if (value_class == operand_class::infinity) {
        return ~0ull;
    }
    const unpacked u = unpack_finite(value);
    return nearest_integer(u.significand, u.exponent - extended_layout::bias);
}

} // namespace arith::test_support
