// Console records: the one record buffer, carriage control, the deferred line
// end, and the hand-over of bytes to standard output.
#pragma once

#include <cstddef>
#include <cstdint>

namespace arith {

inline constexpr std::size_t record_capacity = 128;

// Makes console_unit current for a write, clears its error status and
// empties the record buffer.
void begin_console_record();
// Appends bytes; a full buffer is flushed before the 129th byte.
void put_record_bytes(std::size_t count, const char* bytes);
void put_blanks(std::size_t count);
// Appends `count` copies of one byte in the same way.
void put_repeated(std::size_t count, char byte);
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

// Bytes in the buffer (for tests and the list-directed layer).
std::size_t record_length();

} // namespace arith
