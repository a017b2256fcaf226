// The Fw.d field of a single-precision item: the record rounded to the digits
// the field shows, then its sign and digit positions. Two ways to the same
// text: the plain steps, which make a request for the general layout, and a
// short field made whole in one word.
#pragma once

#include <cstdint>

#include "numfmt/decimal_digits.hpp"
#include "numfmt/number_field.hpp"

namespace arith {

// The most significant digits an F field shows for a single-precision item;
// the digit positions beyond them are written as "0".
inline constexpr std::int32_t real4_significant_digits = 7;

// The plain steps: rounds `record` in place to the d + k digits the field
// shows (never more than a single shows), and returns what the layout is
// asked for: no sign for a value that rounds to zero or for a negative zero,
// the digit positions before the point, d after it, no exponent.
field_request fixed_field_request(decimal_digits& record, std::int32_t w, std::int32_t d,
                                  std::int32_t capacity);

// What short_fixed_field made of a field.
enum class short_field : std::uint8_t {
    text,      // `text` holds the field's characters without its blanks
    asterisks, // the number does not fit: the field is w asterisks
    other,     // not a short field: take the plain steps
};

struct short_fixed_text {
    short_field kind;
    std::int32_t length; // characters in `text`, 2 to 8
    std::uint64_t text;  // the first character in the lowest byte
};

// The same field made whole in a word, without touching the record, for a
// record whose first eight characters are digits, past its count too, as a
// conversion leaves the record of a number (not a marker text), and d of at
// most 8: a number whose text, its sign included, is at most eight
// characters, in a field of any width it fits, and any number too wide for
// its width. Every other field (a longer text in a wider field, d above 8, a
// count below 0) is `other`; with w and d of at most 8 there is none. The
// text is what the plain steps and the layout would give, with the blanks
// before it (w - length) left to the caller.
//
// The plain steps, which the caller takes for every field that is `other`,
// round the characters of the record (a loop over trailing nines, another
// over trailing zeros) and lay the positions out; here the first eight
// digits are rounded as lanes of a word in one addition and the text is put
// together in a register. It takes every F8.3 field of a number, and every
// field of a width of at most 8; the benchmark's F8.3 rows show what it buys.
short_fixed_text short_fixed_field(const decimal_digits& record, std::int32_t w, std::int32_t d,
                                   std::int32_t capacity);

} // namespace arith
