#include "conout/record.hpp"

#include <cstring>

#include "base/build.hpp"
#include "base/category.hpp"
#include "base/report.hpp"
#include "base/run_end.hpp"
#include "conout/console_output_state.hpp"
#include "conout/console_unit.hpp"
#include "conout/console_write.hpp"
#include "conout/io_report.hpp"

namespace arith {

// The console output's state holds them.
namespace record_detail {
char (&buffer)[record_capacity] = console_output.record_buffer;
std::size_t& position = console_output.record_position;
} // namespace record_detail

namespace {

using record_detail::buffer;
using record_detail::position;

struct control_bytes {
    const char* bytes;
    std::size_t count;
};

// What the first character of a record stands for on the console.
control_bytes carriage_control_for(char control) {
    switch (control) {
    case '+':
        return {"\r", 1};
    case '0':
        return {"\r\n\n", 3};
    case '1':
        return {"\r\n\f\b \r", 6};
    default:
        return {"\r\n", 2};
    }
}

// Appends `count` bytes that `fill` puts in place; a full buffer leaves
// before the next byte arrives.
template <typename Fill> void append_in_pieces(std::size_t count, Fill fill) {
    while (count > 0) {
        if (position == record_capacity) {
            flush_record_buffer();
        }
        const std::size_t room = record_capacity - position;
        const std::size_t n = count < room ? count : room;
        fill(buffer + position, n);
        position += n;
        count -= n;
    }
}

// Once the unit's flags tell what the write did: an interrupt that came
// before or during it ends the run through the termination sequence, and a
// write that failed ends it through the report.
void after_write(write_result result) {
    end_run_if_interrupted();
    if (result == write_result::failed) {
        report_io_error();
    }
}

} // namespace

void begin_console_record() {
    select_console_unit();
    record_unit_error(*console_unit, category::none, 0);
    position = 0;
}

void record_detail::put_bytes_in_pieces(std::size_t count, const char* bytes) {
    append_in_pieces(count, [&bytes](char* to, std::size_t n) {
        std::memcpy(to, bytes, n);
        bytes += n;
    });
}

void record_detail::put_repeated_in_pieces(std::size_t count, char byte) {
    append_in_pieces(count, [byte](char* to, std::size_t n) { std::memset(to, byte, n); });
}

void flush_record_buffer() {
    const unit& u = *console_unit;
    std::size_t start = 0;
    // Step 1: the first piece of a record carries its control character.
    if (u.at_record_start && position > 0) {
        const char control = buffer[0];
        const bool after_output = console_state == console_state_kind::after_output;
        if (!after_output && control == ' ') {
            // Nothing was written before: a blank starts the first line.
        } else if (!after_output && control == '0' &&
                   current_build().zero_control_first_record_is_line_end) {
            finish_pending_line();
        } else {
            emit_carriage_control(control);
        }
        start = 1;
    }
    // Step 2: the rest of the piece.
    const std::size_t count = position - start;
    position = 0;
    write_console_bytes(count, buffer + start);
}

void end_record() {
    // An empty record still makes its line.
    if (position == 0 && console_unit->at_record_start) {
        put_blanks(1);
    }
    flush_record_buffer();
    console_state = console_state_kind::after_output;
    end_record_at_unit();
}

void end_record_at_unit() {
    console_unit->at_record_start = true;
    console_unit->line_end_owed = true;
}

// Both programs hand the console a carriage-control sequence (here) or a
// piece of record text (write_console_bytes below) in one write: the bytes
// are the same as one write per byte would give, a reader of a pipe gets each
// line in one or two pieces instead of one system call per character, and a
// run costs a dozen writes instead of a hundred. A failed write is on the
// unit when it comes back, and where the console write cannot fail nothing
// is recorded and the run goes on. A write that an interrupt kept from being
// made leaves the flags as they were: the termination sequence then writes
// the line end they say is owed.
void emit_carriage_control(char control) {
    unit& u = *console_unit;
    if (line_ends_silenced(u)) {
        u.line_end_owed = false;
        return;
    }
    const control_bytes cc = carriage_control_for(control);
    const write_result result = write_console(cc.bytes, cc.count, write_failure::record_on_unit);
    if (result != write_result::not_made) {
        u.at_record_start = false;
        u.line_end_owed = false;
    }
    after_write(result);
}

void finish_pending_line() {
    if (console_unit->at_record_start) {
        emit_carriage_control(' ');
    }
}

void write_console_bytes(std::size_t count, const char* bytes) {
    const write_result result = write_console(bytes, count, write_failure::record_on_unit);
    if (result != write_result::not_made) {
        console_unit->at_record_start = false;
    }
    after_write(result);
}

} // namespace arith
