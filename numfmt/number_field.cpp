#include "numfmt/number_field.hpp"

#include <cstring>

#include "numfmt/fill_bytes.hpp"
#include "numfmt/text_word.hpp"

namespace arith {

namespace {

constexpr std::int32_t digit_capacity = static_cast<std::int32_t>(sizeof(decimal_digits{}.digits));
constexpr std::int32_t body_scratch = static_cast<std::int32_t>(number_field_scratch);

std::int32_t exponent_places(std::int32_t magnitude) {
    if (magnitude <= 9) {
        return 1;
    }
    if (magnitude <= 99) {
        return 2;
    }
    return 3;
}

// `digit` where `shown`, "0" elsewhere, by a mask: a compiler turns the
// plain choice into a branch, and the mix of digits and zeros changes from
// one value to the next, so the branch would often be guessed wrong.
char digit_or_zero(bool shown, char digit) {
    const unsigned keep = 0u - static_cast<unsigned>(shown); // all ones or none
    return static_cast<char>('0' + ((static_cast<unsigned>(digit) - '0') & keep));
}

// What measuring the body works out for writing it.
struct body_parts {
    std::int32_t count;   // the record's digits, within its area
    std::int32_t printed; // the exponent as printed
    std::int32_t magnitude;
};

// Measures the body (everything but the leading blanks): its length, or -1
// when the number cannot be laid out. The parts the body is written from come back in `parts`.

std::int32_t measure_body(const decimal_digits& record, const field_request& request,
                          body_parts& parts) {
    const std::int32_t before = request.before;
    const std::int32_t after = request.after;
    const std::int32_t exponent_digits = request.exponent_digits;
    if (before < 0 || after < 0 || exponent_digits < 0) {
        return -1;
    }
    // The body is built in a fixed area: a capacity above it is the area's
    // size. Each count is bounded by it before they are added, so the sum
    // below stays far from the 32-bit limit.
    const std::int32_t capacity =
        request.capacity < field_body_size ? request.capacity : field_body_size;
    if (before > field_body_size || after > field_body_size || exponent_digits > field_body_size) {
        return -1;
    }
    // The length: sign, letter, exponent sign, the digit positions, the exponent
    // digits and the point.
    const std::int32_t length =
        (request.sign != 0 ? 1 : 0) + (request.exponent_letter != 0 ? 1 : 0) +
        (exponent_digits > 0 ? 1 : 0) + before + after + exponent_digits + 1;
    // The printed exponent counts from the last place before the
    // point; zero prints exponent 0.
    const std::int32_t count = record.count > digit_capacity ? digit_capacity : record.count;
    const std::int32_t k = record.exponent;
    const bool zero = count > 0 && record.digits[0] == '0';
    const std::int32_t printed = zero ? 0 : k - before;
    const std::int32_t magnitude = printed < 0 ? -printed : printed;
    // It must fit the capacity, and without an exponent every
    // integer digit needs a place before the point.
    if (length > capacity) {
        return -1;
    }
    if (exponent_digits == 0 ? k > before : exponent_places(magnitude) > exponent_digits) {
        return -1;
    }
    parts = body_parts{.count = count, .printed = printed, .magnitude = magnitude};
    return length;
}

// The digit positions and the point as write_body lays them, for at most
// fast_positions positions, written as whole words: the positions as they
// stand, then the same positions from the one after the `before`-th on once
// more, one place further, and the point between. The positions are built
// in `area`: "0" everywhere, and the first 16 digits of the record, those
// from `taken` on made "0", laid in after the leading zeros. Writes up to
// 2 * fast_positions + 1 characters at `cursor`; those past the point and
// the positions after it are scratch. It takes every field of at most
// fast_positions positions built in a record with room past it, every
// list-directed item among them; the others take the positions one at a
// time (the loop in write_body), whose end and whose choice in every
// position follow the value. The benchmark's list rows show what it buys.
void put_positions_at_once(const decimal_digits& record, std::int32_t before, std::int32_t zeros,
                           std::int32_t taken, char* cursor) {
    char area[3 * fast_positions];
    std::memset(area, '0', sizeof area);
    // The first character is the lowest byte: keep the `taken` lowest bytes.
    const auto t = static_cast<std::uint32_t>(taken);
    const std::uint64_t first_kept = t >= 8 ? ~0ull : (1ull << (8 * t)) - 1;
    const std::uint64_t second_kept = t >= 16 ? ~0ull : t <= 8 ? 0 : (1ull << (8 * (t - 8))) - 1;
    const std::uint64_t first = load_text_word(record.digits);
    const std::uint64_t second = load_text_word(record.digits + 8);
    store_text_word(area + zeros, (first & first_kept) | (zero_word & ~first_kept));
    store_text_word(area + zeros + 8, (second & second_kept) | (zero_word & ~second_kept));
    std::memcpy(cursor, area, fast_positions);
    std::memcpy(cursor + before + 1, area + before, fast_positions);
    cursor[before] = '.';
}

// Writes the body itself at `cursor`: the sign, the digit positions with the
// point among them, then the exponent. With `scratch`, body_scratch
// characters past the sign may be written.
void write_body(const decimal_digits& record, const field_request& request, const body_parts& parts,
                char* cursor, bool scratch) {
    const std::int32_t before = request.before;
    const std::int32_t after = request.after;
    const std::int32_t exponent_digits = request.exponent_digits;
    const std::int32_t k = record.exponent;
    // The sign is stored either way and kept only when there is one: which
    // it is follows the value, and a branch would often guess it wrong.
    *cursor = request.sign;
    cursor += request.sign != 0 ? 1 : 0;
    // The digit positions: leading zeros of a fixed-form value below
    // one in the last integer place, the record's digits, then zeros. Each
    // position is chosen without a branch, and the positions after the first
    // `before` land one further on, leaving the point's place between.
    const std::int32_t positions = before + after;
    std::int32_t zeros = exponent_digits == 0 ? before - k : 0;
    if (zeros > positions) {
        zeros = positions;
    }
    std::int32_t taken = positions - zeros;
    if (taken > parts.count) {
        taken = parts.count;
    }
    if (scratch && positions <= fast_positions) {
        put_positions_at_once(record, before, zeros, taken, cursor);
    } else {
        for (std::int32_t place = 0; place < positions; ++place) {
            const std::int32_t index = place - zeros;
            const bool shown =
                static_cast<std::uint32_t>(index) < static_cast<std::uint32_t>(taken);
            const char digit = record.digits[shown ? index : 0];
            cursor[place + (place >= before ? 1 : 0)] = digit_or_zero(shown, digit);
        }
        cursor[before] = '.';
    }
    cursor += positions + 1;
    // Then the exponent: its letter, its sign and its digits.
    if (exponent_digits > 0) {
        if (request.exponent_letter != 0) {
            *cursor++ = request.exponent_letter;
        }
        *cursor++ = parts.printed < 0 ? '-' : '+';
        // |p| in exactly the asked number of digits, leading zeros first.
        std::int32_t rest = parts.magnitude;
        for (std::int32_t place = exponent_digits - 1; place >= 0; --place) {
            cursor[place] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        }
    }
}

} // namespace

bool layout_number_field(const decimal_digits& record, const field_request& request,
                         field_text& out) {
    out.leading_blanks = 0;
    out.length = 0;
    body_parts parts{};
    const std::int32_t length = measure_body(record, request, parts);
    if (length < 0) {
        return false;
    }
    // The blanks that right-align the text in the width.
    out.leading_blanks = request.width > length ? request.width - length : 0;
    // The body has room for the scratch of the fast positions after the sign.
    static_assert(field_body_size >= 1 + body_scratch);
    write_body(record, request, parts, out.body, true);
    out.length = length;
    return true;
}

bool layout_number_field_in(const decimal_digits& record, const field_request& request, char* out,
                            std::size_t room) {
    body_parts parts{};
    const std::int32_t length = measure_body(record, request, parts);
    if (length < 0 || length > request.width) {
        return false;
    }
    const std::int32_t blanks = request.width - length;
    const bool scratch = static_cast<std::size_t>(request.width) + body_scratch <= room;
    if (scratch && blanks <= 16) {
        // Sixteen blanks at once, the body over those past its blanks: the
        // count of blanks follows the value, and a store of one fixed size
        // is a pair of word stores where fill_bytes of that count is a call.
        std::memset(out, ' ', 16);
    } else {
        fill_bytes(out, static_cast<std::size_t>(blanks), ' ');
    }
    write_body(record, request, parts, out + blanks, scratch);
    return true;
}

} // namespace arith
