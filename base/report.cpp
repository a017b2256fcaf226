#include "base/report.hpp"

#include <cstring>
#include <initializer_list>

#include "base/base_state.hpp"
#include "base/build.hpp"
#include "base/call_context.hpp"
#include "base/platform.hpp"
#include "base/run_end.hpp"

namespace arith {

namespace {

constexpr std::size_t longest_write = 85;

// One piece of the report: written in writes of at most 85 bytes. Where the
// build notices a failed write, the rest of the piece is dropped; a write
// that takes fewer bytes than asked is not noticed. The report does not pass
// through the console unit: its bytes go straight to standard output. An
// interrupt that comes while it writes ends the run there.
void put_piece(const char* bytes, std::size_t count) {
    while (count > 0) {
        const std::size_t n = count < longest_write ? count : longest_write;
        const platform::write_outcome outcome = platform::write_stdout(bytes, n);
        end_run_if_interrupted();
        if (outcome.error != 0 && current_build().console_write_reports_failure) {
            return;
        }
        bytes += n;
        count -= n;
    }
}

void put_piece(const char* text) {
    put_piece(text, std::strlen(text));
}

void put_piece(const report_field& field) {
    put_piece(field.text, sizeof field.text);
}

struct numbered_row {
    int n;
    const char* first_word;
    const char* second_word; // nullptr: `first_word` is a fixed text
};

constexpr numbered_row numbered_rows[] = {
    {0, "stack", "overflow"},
    {1, "no room in", "heap"},
    {2, "heap", "is invalid"},
    {100, "REAL", "divide by zero"},
    {101, "REAL", "math overflow"},
    {135, "REAL", "math underflow"},
    {136, "REAL Indefinite (uninitialized or previous error)", nullptr},
    {138, "REAL Denormal Detected", nullptr},
    {139, "REAL Precision Loss", nullptr},
    {140, "REAL Arithmetic Processor Instruction Illegal or not Emulated", nullptr},
};

} // namespace

void append_to_message(char* area, std::size_t capacity, std::size_t& length, const char* text,
                       std::size_t count) {
    const std::size_t room = capacity - length;
    const std::size_t n = count < room ? count : room;
    std::memcpy(area + length, text, n);
    length += n;
}

void note_run_failed() {
    base_run_state.run_failed = true;
}

bool run_failed() {
    return base_run_state.run_failed;
}

report_field decimal_field(std::uint16_t value) {
    report_field field;
    std::memset(field.text, ' ', sizeof field.text);
    std::size_t i = sizeof field.text;
    do {
        field.text[--i] = static_cast<char>('0' + value % 10u);
        value = static_cast<std::uint16_t>(value / 10u);
    } while (value != 0 && i > 0);
    return field;
}

report_field hex_field(std::uint16_t value) {
    static constexpr char hex[] = "0123456789ABCDEF";
    report_field field;
    field.text[0] = ' ';
    for (std::size_t i = 4; i >= 1; --i) {
        field.text[i] = hex[value & 0xFu];
        value = static_cast<std::uint16_t>(value >> 4);
    }
    return field;
}

void report_run_time_error(const char* message, std::size_t length, std::uint16_t code,
                           std::uint16_t status) {
    note_run_failed();
    // Step 1: a report raised outside any run-time call records its own
    // context, so that the last line always has one to show.
    if (!call_context_recorded()) {
        record_call_context();
    }
    const call_context_words context = recorded_call_context();
    // Steps 2 to 4: the message line, on a line of its own.
    put_piece("\r\n");
    put_piece("? Error: ");
    put_piece(message, length < 255 ? length : 255);
    put_piece("\r\n");
    // Steps 5 and 6: the code, and the status when there is one.
    put_piece("  Error Code");
    put_piece(decimal_field(code));
    if (status != 0) {
        put_piece(", Status ");
        put_piece(hex_field(status));
    }
    put_piece("\r\n");
    // Step 7: where the failing call came from: the calling sequence and
    // statement in place of the code segment and offset, the stack depths in
    // place of the frame and stack pointers. The stack segment is the data
    // segment, and with no segments that is 0.
    put_piece("PC =");
    put_piece(hex_field(context.sequence));
    put_piece(":");
    put_piece(hex_field(context.statement));
    put_piece("; SS =");
    put_piece(hex_field(0));
    put_piece(", FP =");
    put_piece(hex_field(context.statement_depth));
    put_piece(", SP =");
    put_piece(hex_field(context.entry_depth));
    put_piece("\r\n");
    // Step 8: the termination sequence ends the run.
    end_run();
}

void report_numbered_error(int n) {
    char message[96];
    std::size_t length = 0;
    for (const numbered_row& row : numbered_rows) {
        if (row.n != n) {
            continue;
        }
        if (row.second_word == nullptr) {
            append_to_message(message, sizeof message, length, row.first_word,
                              std::strlen(row.first_word));
            break;
        }
        const bool before = current_build().spacing == numbered_spacing::blank_before_each_word;
        for (const char* word : {row.first_word, row.second_word}) {
            if (before) {
                append_to_message(message, sizeof message, length, " ", 1);
            }
            append_to_message(message, sizeof message, length, word, std::strlen(word));
            if (!before) {
                append_to_message(message, sizeof message, length, " ", 1);
            }
        }
        if (before) {
            append_to_message(message, sizeof message, length, " ", 1);
        }
        break;
    }
    report_run_time_error(message, length,
                          static_cast<std::uint16_t>(2000 + static_cast<unsigned>(n)), 0);
}

} // namespace arith
