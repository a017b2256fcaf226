// The operations of the engine check where the host has no x87 unit: the
// software engine's stored product and sum of two Reals against the host's
// own single-precision multiply and add. A correctly rounded single result
// is the same whichever way it is reached, so the patterns must agree bit
// for bit, but for NaNs: each host has its own rules for a NaN result's sign
// and payload. Of the conditions, invalid and overflow mean the same on
// every host; underflow does not (tininess is detected before rounding on
// some hosts, after it on others) and denormal is the x87's own.
#include <bit>
#include <cfenv>

#include "base/bit_layout.hpp"
#include "realops/engine.hpp"
#include "tools/check_operation.hpp"
#include "tools/check_text.hpp"

namespace arith::check {

namespace {

constexpr unsigned compared = ext_flag::invalid | ext_flag::overflow;

// The host's conditions since the last call, as ext_flag bits.
unsigned host_conditions() {
    unsigned flags = 0;
    if (std::fetestexcept(FE_INVALID) != 0) {
        flags |= ext_flag::invalid;
    }
    if (std::fetestexcept(FE_OVERFLOW) != 0) {
        flags |= ext_flag::overflow;
    }
    (void)std::feclearexcept(FE_ALL_EXCEPT);
    return flags;
}

float float_of(std::uint64_t word) {
    return std::bit_cast<float>(static_cast<std::uint32_t>(word));
}

// The operands and the result are volatile, so that the operation is made
// here, at run time, between the two readings of the conditions.
check_outcome host_product(const check_operands& operands) {
    (void)host_conditions();
    volatile float a = float_of(operands.first);
    volatile float b = float_of(operands.second);
    volatile float product = a * b;
    const unsigned flags = host_conditions();
    const float result = product;
    return check_outcome{std::bit_cast<std::uint32_t>(result), 0, flags};
}

check_outcome host_sum(const check_operands& operands) {
    (void)host_conditions();
    volatile float a = float_of(operands.first);
    volatile float b = float_of(operands.second);
    volatile float sum = a + b;
    const unsigned flags = host_conditions();
    const float result = sum;
    return check_outcome{std::bit_cast<std::uint32_t>(result), 0, flags};
}

check_outcome software_product(const check_operands& operands) {
    const arith_result r =
        software_engine().multiply(Real{static_cast<std::uint32_t>(operands.first)},
                                   Real{static_cast<std::uint32_t>(operands.second)});
    return check_outcome{r.value.bits, 0, r.flags & compared};
}

check_outcome software_sum(const check_operands& operands) {
    const arith_result r = software_engine().add(Real{static_cast<std::uint32_t>(operands.first)},
                                                 Real{static_cast<std::uint32_t>(operands.second)});
    return check_outcome{r.value.bits, 0, r.flags & compared};
}

bool is_nan(std::uint64_t word) {
    return (word & single_layout::magnitude_mask) > single_layout::exponent_mask;
}

bool agree(const check_outcome& checked, const check_outcome& reference) {
    const bool same_value =
        checked.value == reference.value || (is_nan(checked.value) && is_nan(reference.value));
    return same_value && checked.flags == reference.flags;
}

// The operands are those of the engine check's product and sum, drawn the
// same way from the same streams.
const check_operation operations[] = {
    {"product", engine_operations()[0].stream, engine_operations()[0].draw, software_product,
     host_product, agree, put_two_patterns, put_pattern, compared},
    {"sum", engine_operations()[1].stream, engine_operations()[1].draw, software_sum, host_sum,
     agree, put_two_patterns, put_pattern, compared},
};

} // namespace

std::span<const check_operation> host_single_operations() noexcept {
    return operations;
}

} // namespace arith::check
