// Between the host-independent part of the platform layer and the half
// written for the host it is built for (platform_posix.cpp or
// platform_windows.cpp; exactly one of them defines what is declared here).
#pragma once

#include <atomic>

#include "base/platform.hpp"

namespace arith::platform {

// The table of the host's calls.
extern const host_calls host_calls_of_this_host;

// What the console interrupt's catcher and the program share. The catcher
// only sets these; the program reads them at its writes and reads. Lock-free
// atomics serve both a signal handler and, on Windows, the console's thread.
struct interrupt_record {
    std::atomic<int> received = 0; // one came since the catch
    std::atomic<int> pending = 0;  // recorded, not yet acted on
    std::atomic<int> closing = 0;  // the termination sequence writes
    std::atomic<int> waiting = 0;  // a write or read is with the host
};
static_assert(std::atomic<int>::is_always_lock_free);
extern interrupt_record interrupt;

// Ends the process as the host ends it for the interrupt, so that whoever
// started it sees the interrupt (a POSIX shell shows 128 plus its number):
// by the handling now in force, or by the host's default handling.
[[noreturn]] void end_by_interrupt(int signal_number);
[[noreturn]] void end_by_default_interrupt(int signal_number);

} // namespace arith::platform
