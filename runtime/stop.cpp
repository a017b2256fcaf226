// The stop statement, in stop and in pause mode.
#include "base/call_context.hpp"
#include "conout/console_read.hpp"
#include "conout/console_unit.hpp"
#include "conout/record.hpp"
#include "runtime/lifecycle.hpp"

namespace arith {

namespace {

constexpr char stop_message[] = "Stop - Program terminated.";
constexpr char pause_message[] = "Pause.";
constexpr char pause_prompt[] = "Please press <return> to continue.";

} // namespace

void stop_or_pause(std::uint16_t mode, std::uint16_t has_text, std::uint16_t text_length,
                   const char* text) {
    const call_scope scope;
    const bool stop = (mode & stop_mode::stop) != 0;
    // Step 1: the statement works on the console unit.
    select_console_unit();
    // Step 2: a record left open is ended at the unit.
    if (!console_unit->at_record_start) {
        end_record_at_unit();
    }
    // Step 3: the last record's line end, unless a reply already moved on.
    if (console_state != console_state_kind::after_input) {
        finish_pending_line();
    }
    // Step 4: the message goes straight out, no carriage control.
    if ((has_text & stop_text::supplied) != 0) {
        write_console_bytes(text_length, text);
    } else if (stop) {
        write_console_bytes(sizeof stop_message - 1, stop_message);
    } else {
        write_console_bytes(sizeof pause_message - 1, pause_message);
    }
    // Step 5: the message's record is ended at the unit, its line end owed.
    end_record_at_unit();
    if (stop) {
        // Steps 6 and 7: the message's line end, then the termination
        // sequence.
        finish_pending_line();
        terminate_run();
    }
    // The prompt starts a line of its own, even when the message was the
    // first thing written or followed another pause.
    finish_pending_line();
    write_console_bytes(sizeof pause_prompt - 1, pause_prompt);
    end_record_at_unit();
    // A read that follows output first ends the line the output left open, so
    // the prompt's line end is on the console before the reply is awaited,
    // whether or not the console echoes the user's Enter.
    finish_pending_line();
    // After the reply the unit owes no line end: the prompt's was made above,
    // or silenced, and either way cleared.
    read_console_reply();
}

} // namespace arith
