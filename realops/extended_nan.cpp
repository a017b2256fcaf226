// The coprocessor's choice of result when an operand is not a number.
#include "realops/extended_internal.hpp"

namespace arith::ext_detail {

bool resolve_special_operands(extended a, extended b, unsigned& flags, extended& result) {
    const operand_class class_a = classify(a);
    const operand_class class_b = classify(b);

    // Step 1: an unsupported encoding is an invalid operand, even beside a NaN.
    if (class_a == operand_class::unsupported || class_b == operand_class::unsupported) {
        flags |= ext_flag::invalid;
        result = indefinite;
        return true;
    }

    const bool nan_a = is_nan_class(class_a);
    const bool nan_b = is_nan_class(class_b);
    if (!nan_a && !nan_b) {
        return false;
    }

    // Step 2: a signaling NaN is invalid; the result is always quiet.
    if (class_a == operand_class::signaling_nan || class_b == operand_class::signaling_nan) {
        flags |= ext_flag::invalid;
    }

    // Step 3: of two NaNs the one with the larger significand, as encoded,
    // wins (so a quiet NaN beats a signaling one, whose quiet bit is clear);
    // with equal significands the positive one wins. The order of the
    // operands plays no part.
    extended chosen = nan_a ? a : b;
    if (nan_a && nan_b) {
        if (a.significand != b.significand) {
            chosen = a.significand > b.significand ? a : b;
        } else {
            chosen = is_negative(a) ? b : a;
        }
    }
    chosen.significand |= extended_layout::quiet_bit;
    result = chosen;
    return true;
}

} // namespace arith::ext_detail
