// The one way bytes reach standard output on the console, whoever writes
// them: a record, the error report, the termination sequence or the start-up.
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
    // The error report: a refused write is noticed, so that the caller drops
    // the rest of what it was writing; a short write is not noticed.
    notice_refusal,
    // The start-up, before any unit exists: nothing to record or report to.
    let_go,
    // The termination sequence, also from the console interrupt: let go, and
    // nothing but async-signal-safe work.
    signal_safe,
};

// The record_on_unit policy, the one with work beyond the write, out of line
// so that the record's callers stay small.
bool write_console_recording_failure(const char* bytes, std::size_t count);

// Writes `count` bytes in one write (none when `count` is 0). True when the
// write failed in a way `policy` notices; the caller decides what follows.
// Under record_on_unit the failure is then already on console_unit. Inline:
// every caller names its policy as a constant and gets the code of that one
// policy, with no choice among them.
inline bool write_console(const char* bytes, std::size_t count, write_failure policy) {
    if (count == 0) {
        return false;
    }
    switch (policy) {
    case write_failure::signal_safe:
        platform::signal_safe_write_stdout(bytes, count);
        return false;
    case write_failure::let_go:
        (void)platform::write_stdout(bytes, count);
        return false;
    case write_failure::notice_refusal: {
        const platform::write_outcome outcome = platform::write_stdout(bytes, count);
        return outcome.error != 0 && current_build().console_write_reports_failure;
    }
    case write_failure::record_on_unit:
        break;
    }
    return write_console_recording_failure(bytes, count);
}

} // namespace arith
