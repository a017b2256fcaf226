// A number field into the record, one way for both kinds of real item: the
// list-directed item and the F item under an edit list.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "conout/record.hpp"
#include "numfmt/decimal_digits.hpp"
#include "numfmt/number_field.hpp"

namespace arith {

// What becomes of a laid-out text wider than the width asked for.
enum class wider_text : bool {
    asterisks, // the field is asterisks of the width asked for
    kept,      // the text is the field, as wide as it is
};

// `separator` blanks, then the field of `record` under `request`: the text
// where it is `request.width` wide, a wider text where `wider` keeps it, and
// otherwise asterisks of the width asked for (so also for a number that
// cannot be laid out). A width below 0 is taken as 0. Returns the columns the
// field takes, the separator not counted.
//
// `make_room(columns)` runs before anything of the field is appended and may
// end the record to start another: first with the width asked for, then once
// more, with the larger count, before a wider text that is kept.
//
// A field that fits in the room left in the record is built right there, in
// its final place, in whole words when the room past it allows: every
// list-directed field (its record holds 80 of the buffer's 128 columns) and
// every F field that ends within the buffer. Only a field that does not fit,
// or a wider text, is laid out apart and appended, the plain way, which the
// formatted-output tests hold the fields built in place to at every width
// at the start, middle and end of the buffer.
template <typename MakeRoom>
std::int32_t put_number_field(const decimal_digits& record, const field_request& request,
                              std::size_t separator, wider_text wider, MakeRoom make_room) {
    const auto width = static_cast<std::size_t>(request.width > 0 ? request.width : 0);
    make_room(request.width);
    std::size_t room_size = separator + width + number_field_scratch;
    char* room = record_room(room_size);
    if (room == nullptr) {
        room_size = separator + width;
        room = record_room(room_size);
    }
    if (room != nullptr &&
        layout_number_field_in(record, request, room + separator, room_size - separator)) {
        std::memset(room, ' ', separator);
        take_record_room(separator + width);
        return request.width;
    }
    // Laid out apart when the room could not take the field. When it could
    // and the field was not built in the width, only a wider text that is
    // kept is wanted: any other is asterisks, without a second layout.
    if (room == nullptr || wider == wider_text::kept) {
        field_text text; // filled by the layout; no need to clear 255 bytes
        if (layout_number_field(record, request, text) &&
            (text.total() == request.width || wider == wider_text::kept)) {
            const std::int32_t columns = text.total();
            if (columns != request.width) {
                make_room(columns);
            }
            // The blanks stay a count, so a field wider than the record
            // buffer needs no area of its own width.
            put_blanks(separator + static_cast<std::size_t>(text.leading_blanks));
            put_record_bytes(static_cast<std::size_t>(text.length), text.body);
            return columns;
        }
    }
    put_blanks(separator);
    put_repeated(width, '*');
    return request.width;
}

// The five characters of a NaN or infinity marker text ("1#INF", "1#NAN",
// "1#IND").
inline constexpr std::int32_t marker_length = 5;

// A NaN or infinity where the build writes marker fields: the marker text
// with its first character made "*", cut to `w` or filled up to `w` with
// asterisks. No sign is written.
inline void put_marker_field(const decimal_digits& marker, std::int32_t w) {
    char text[marker_length];
    std::copy(marker.digits, marker.digits + marker_length, text);
    text[0] = '*';
    const std::int32_t shown = std::min(w, marker_length);
    put_record_bytes(static_cast<std::size_t>(shown), text);
    put_repeated(static_cast<std::size_t>(w - shown), '*');
}

} // namespace arith
