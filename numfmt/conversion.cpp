#include "numfmt/conversion.hpp"

#include <bit>

#include "base/bit_layout.hpp"
#include "numfmt/octal_powers_method.hpp"
#include "numfmt/power_table_method.hpp"

namespace arith {

namespace {

using layout = double_layout;

// A NaN is named by the top four bits of its fraction and by whether any
// bit below them (its payload) is set.
constexpr int payload_bits = layout::fraction_bits - 4;
constexpr std::uint64_t payload_mask = (1ull << payload_bits) - 1;
constexpr std::uint64_t indefinite_top = layout::quiet_bit >> payload_bits; // the quiet bit alone

void set_text(decimal_digits& record, const char* text, int length) {
    for (int index = 0; index < length; ++index) {
        record.digits[index] = text[index];
    }
    record.count = static_cast<std::uint8_t>(length);
}

// An infinity or NaN (an all-ones exponent) is one of three markers, named
// by its fraction.
// The indefinite value is the quiet NaN without payload; one build gives
// that name only to the negative one, the value the processor makes.
const char* marker_text(std::uint64_t bits, const build_description& build) {
    const std::uint64_t fraction = layout::fraction(bits);
    const std::uint64_t top = fraction >> payload_bits;
    if ((fraction & payload_mask) != 0) {
        return "1#NAN";
    }
    if (top == 0) {
        return "1#INF";
    }
    const bool negative = layout::sign(bits);
    if (top == indefinite_top && (negative || !build.ind_needs_sign)) {
        return "1#IND";
    }
    return "1#NAN";
}

} // namespace

conversion_result to_decimal_digits(double value, const build_description& build) {
    return to_decimal_digits_bits(std::bit_cast<std::uint64_t>(value), build);
}

conversion_result to_decimal_digits_bits(std::uint64_t bits, const build_description& build) {
    conversion_result result{};
    result.record.sign = ' ';
    result.record.exponent = 0;

    // Step 1: zero of either sign is "0" with a blank sign; the rest of the
    // sixteen are "0" too, as for every number.
    if ((bits & layout::magnitude_mask) == 0) {
        set_text(result.record, "0000000000000000", 16);
        result.record.count = 1;
        result.ok = true;
        return result;
    }

    // Step 2: infinities and NaNs are not numbers.
    if (layout::exponent(bits) == layout::exponent_all_ones) {
        set_text(result.record, marker_text(bits, build), 5);
        result.ok = false;
        return result;
    }

    // Step 3: the sign, then the digits of |x| by the build's method.
    result.record.sign = layout::sign(bits) ? '-' : ' ';
    switch (build.method) {
    case conversion_method::octal_powers:
        octal_powers_digits(bits, result.record);
        break;
    case conversion_method::power_table:
        power_table_digits(bits, result.record);
        break;
    }
    result.ok = true;
    return result;
}

decimal_digits marker_as_number(const decimal_digits& marker, bool negative) {
    decimal_digits record = marker;
    record.exponent = 1;
    record.sign = negative ? '-' : ' ';
    return record;
}

} // namespace arith
