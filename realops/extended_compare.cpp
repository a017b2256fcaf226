// The order of two extended values.
#include <climits>

#include "realops/extended_internal.hpp"

namespace arith {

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

} // namespace arith
