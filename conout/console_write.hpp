// The one way bytes reach standard output on the console, whoever writes
// them: a record, the termination sequence or the start-up (the error report
// writes its bytes itself, on the floor).
// They differ only in what a failed write means to them, which is the
// argument.
#pragma once

#include <cstddef>

#include "base/build.hpp"
#include "base/platform.hpp"

namespace arith {

// What a refused write (the host took nothing and gave an error) or a short
// one (it took fewer bytes than asked) means to the writer. In builds whose
// console write cannot fail, every failure is let go: the bytes that did not
// go out are lost and the run goes on as if they had. The platform layer
// remembers any loss for the exit status, whatever the policy.
enum class write_failure : unsigned char {
    // A record: a refused or short write is recorded on the console unit as
    // its error status, for the I/O error report the caller then makes.
    record_on_unit,
    // The start-up, before any unit exists: nothing to record or report to.
    let_go,
    // The termination sequence: let go, and an interrupt that comes while
    // the bytes go out is taken and the rest written all the same, so that
    // the sequence runs once and to its end.
    closing,
};

// What became of a write.
enum class write_result : unsigned char {
    made,     // the host took the bytes, or some of them; or the failure was let go
    failed,   // it failed in a way the policy notices
    not_made, // an interrupt came first: the host took nothing
};

// The record_on_unit policy, the one with work beyond the write, out of line
// so that the record's callers stay small.
write_result write_console_recording_failure(const char* bytes, std::size_t count);
// The closing policy's loop.
void write_console_closing(const char* bytes, std::size_t count);

// Writes `count` bytes in one write (none when `count` is 0). Under
// record_on_unit a failure is then already on console_unit. The caller sets
// down what a write that was made did, then acts on a failure and on an
// interrupt that came meanwhile (end_run_if_interrupted). Inline: every
// caller names its policy as a constant and gets the code of that one
// policy, with no choice among them.
inline write_result write_console(const char* bytes, std::size_t count, write_failure policy) {
    if (count == 0) {
        return write_result::made;
    }
    switch (policy) {
    case write_failure::closing:
        write_console_closing(bytes, count);
        return write_result::made;
    case write_failure::let_go: {
        const platform::write_outcome outcome = platform::write_stdout(bytes, count);
        return outcome.written == 0 && platform::interrupt_pending() ? write_result::not_made
                                                                     : write_result::made;
    }
    case write_failure::record_on_unit:
        break;
    }
    return write_console_recording_failure(bytes, count);
}

} // namespace arith
