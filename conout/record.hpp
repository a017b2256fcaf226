// Console records: the one record buffer, carriage control, the deferred line
// end, and the hand-over of bytes to standard output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "numfmt/fill_bytes.hpp"

namespace arith {

inline constexpr std::size_t record_capacity = 128;

// Makes console_unit current for a write, clears its error status and
// empties the record buffer.
void begin_console_record();
namespace record_detail {
// The one record buffer and how much of it is filled.
extern char (&buffer)[record_capacity];
extern std::size_t& position;
// The appends below when the bytes do not all fit in the room left.
void put_bytes_in_pieces(std::size_t count, const char* bytes);
void put_repeated_in_pieces(std::size_t count, char byte);
} // namespace record_detail

// Where `count` more bytes go when they fit in the room left, so that a
// field can be built in place; nullptr when they do not. What is written
// there joins the record only through take_record_room(count), the same as
// put_record_bytes of those bytes.
inline char* record_room(std::size_t count) {
    if (count <= record_capacity - record_detail::position) {
        return record_detail::buffer + record_detail::position;
    }
    return nullptr;
}
inline void take_record_room(std::size_t count) {
    record_detail::position += count;
}
// Appends bytes; a full buffer is flushed before the 129th byte. Bytes that
// fit in the room left are simply copied, inline: that is nearly every
// append, a field or a blank or two.
inline void put_record_bytes(std::size_t count, const char* bytes) {
    if (char* to = record_room(count); to != nullptr) {
        std::memcpy(to, bytes, count);
        take_record_room(count);
        return;
    }
    record_detail::put_bytes_in_pieces(count, bytes);
}
// Appends `count` copies of one byte in the same way.
inline void put_repeated(std::size_t count, char byte) {
    if (char* to = record_room(count); to != nullptr) {
        fill_bytes(to, count, byte);
        take_record_room(count);
        return;
    }
    record_detail::put_repeated_in_pieces(count, byte);
}
inline void put_blanks(std::size_t count) {
    put_repeated(count, ' ');
}
// Writes out the buffer (carriage control for the first piece of a record).
void flush_record_buffer();
// Ends the current record: flushes it and leaves its line end owed.
void end_record();
// Ends the record at the unit without writing anything (the record layer's
// part of closing a record that the unit itself holds open).
void end_record_at_unit();
void emit_carriage_control(char control);
void finish_pending_line();
// Hands bytes to standard output; a failed or short write ends the run with
// the I/O error report in the builds where the console write can fail.
void write_console_bytes(std::size_t count, const char* bytes);

} // namespace arith
