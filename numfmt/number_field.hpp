// Laying out a rounded record in a field: sign, digits, point, exponent.
#pragma once

#include <cstddef>
#include <cstdint>

#include "numfmt/decimal_digits.hpp"

namespace arith {

// The text of a field: `leading_blanks` blanks, then the `length` characters
// of `body`. The blanks are kept as a count so that a field wider than the
// capacity never needs an area of its own width.
struct field_text {
    std::int32_t leading_blanks;
    std::int32_t length;
    char body[255];
    std::int32_t total() const { return leading_blanks + length; }
};

// The longest body a field's text can have.
inline constexpr std::int32_t field_body_size =
    static_cast<std::int32_t>(sizeof(field_text{}.body));

struct field_request {
    char sign;                    // '-' or 0 for none
    std::int32_t before;          // digit positions before the point
    std::int32_t after;           // digit positions after the point
    std::int32_t exponent_digits; // 0: no exponent
    char exponent_letter;         // 0 for none
    std::int32_t width;
    std::int32_t capacity; // longest body that can be built (at most 255)
};

// Builds the text; false when the number cannot be laid out (it does not fit
// the capacity, the exponent does not fit its digits, or a count is
// negative), and then nothing is built.
bool layout_number_field(const decimal_digits& record, const field_request& request,
                         field_text& out);

// The same text written straight into `out` as exactly `request.width`
// characters, its blanks first, for a caller that has the room at hand (the
// record buffer) and wants the text only when it is that wide. `room` is how
// many characters may be written at `out`, at least the width; with
// number_field_scratch more than the width, the text is built in whole words
// and characters past it are scratch: up to fast_positions digit positions,
// written twice over, the second time one place further on, past the sign.
// False, and nothing written, when the number cannot be laid out or needs
// more than the width.
inline constexpr std::int32_t fast_positions = 16;
inline constexpr std::size_t number_field_scratch = 1 + 2 * fast_positions + 1;
bool layout_number_field_in(const decimal_digits& record, const field_request& request, char* out,
                            std::size_t room);

} // namespace arith
