#include "numfmt/fixed_field.hpp"

#include <algorithm>

#include "numfmt/round_digits.hpp"
#include "numfmt/text_word.hpp"

namespace arith {

namespace {

// The first eight digits of a record of digits as lanes of 0 to 9, one a
// byte, the first digit in the highest byte: an addition then carries from
// each digit into the one before it, as on paper.
std::uint64_t leading_digit_lanes(const decimal_digits& record) {
    return bytes_reversed(load_text_word(record.digits) - zero_word);
}

} // namespace

field_request fixed_field_request(decimal_digits& record, std::int32_t w, std::int32_t d,
                                  std::int32_t capacity) {
    // Keep d + k digits, but never more than a single shows.
    const std::int32_t n = d + record.exponent;
    if (n < 0) {
        record.count = 0;
    } else {
        round_digits(record, std::min(n, real4_significant_digits));
    }
    std::int32_t k = record.exponent;
    // The digit positions before the point: the decimal exponent, if positive.
    std::int32_t before = k > 0 ? k : 0;
    // A value that rounds to zero, and a negative zero, show no sign.
    char sign = 0;
    if (record.count == 0 || record.digits[0] == '0') {
        k = 0;
        before = 0;
    } else if (record.sign == '-') {
        sign = '-';
    }
    record.exponent = static_cast<std::int16_t>(k);
    // A field with no digit positions still shows one before the point.
    if (before == 0 && d == 0) {
        before = 1;
    }
    return field_request{.sign = sign,
                         .before = before,
                         .after = d,
                         .exponent_digits = 0,
                         .exponent_letter = 0,
                         .width = w,
                         .capacity = capacity};
}

short_fixed_text short_fixed_field(const decimal_digits& record, std::int32_t w, std::int32_t d,
                                   std::int32_t capacity) {
    constexpr short_fixed_text other{.kind = short_field::other, .length = 0, .text = 0};
    if (w < 0 || d < 0 || d > 8) {
        return other;
    }
    // The digits the field shows, n = d + k of them but at most seven,
    // rounded half away from zero on the first dropped digit alone. Each
    // lane is biased by 246, so that one reaching ten carries out of its
    // byte, and 5 is added at the dropped digit: a raise runs through the
    // nines before it in the one addition. A carry out of the word is
    // nines carried out, "1" one place up. A lane that no carry left still
    // has its bias, its top bit set; the others are their digit already.
    // With n below 0 nothing is shown: the value is zero.
    const std::int32_t k = record.exponent;
    const std::int32_t n = d + k;
    std::uint64_t lanes = 0;
    bool carried = false;
    if (n >= 0) {
        constexpr std::uint64_t bias = 0xF6F6F6F6F6F6F6F6ull;
        const std::int32_t shown = std::min(n, real4_significant_digits);
        const std::uint64_t biased = leading_digit_lanes(record) + bias;
        const std::uint64_t raised = biased + (5ull << (8 * (7 - shown)));
        carried = raised < biased;
        const std::uint64_t still_biased = (raised >> 7) & 0x0101010101010101ull;
        const std::uint64_t shown_lanes = shown == 0 ? 0 : ~0ull << (8 * (8 - shown));
        const std::uint64_t carried_one = static_cast<std::uint64_t>(carried) << 56;
        lanes = ((raised - still_biased * 0xF6) & shown_lanes) | carried_one;
    }
    const bool zero = lanes == 0;
    const std::int32_t places = zero ? 0 : k + (carried ? 1 : 0);
    // The positions, the sign and the length as the plain steps count them.
    std::int32_t before = places > 0 ? places : 0;
    if (before == 0 && d == 0) {
        before = 1;
    }
    const std::int32_t positions = before + d;
    const bool negative = !zero && record.sign == '-';
    const std::int32_t length = (negative ? 1 : 0) + positions + 1;
    if (length > w || length > std::min(capacity, field_body_size)) {
        return short_fixed_text{.kind = short_field::asterisks, .length = 0, .text = 0};
    }
    if (length > 8) {
        return other;
    }
    // The positions: "0" up to the first shown digit (a value below one in
    // the last integer place), the shown digits, then "0"; at most seven
    // of them here. The lanes move down past the leading zeros and turn
    // round to text order, first character lowest; then the point goes in
    // after `before` of them and the sign in front.
    const std::int32_t leading_zeros = before - places;
    const std::uint64_t digits = bytes_reversed(lanes >> (8 * leading_zeros)) |
                                 (zero_word & ((1ull << (8 * positions)) - 1));
    const std::uint64_t integer_part = (1ull << (8 * before)) - 1;
    std::uint64_t text = (digits & integer_part) | (std::uint64_t{'.'} << (8 * before)) |
                         ((digits & ~integer_part) << 8);
    if (negative) {
        text = text << 8 | std::uint64_t{'-'};
    }
    return short_fixed_text{.kind = short_field::text, .length = length, .text = text};
}

} // namespace arith
