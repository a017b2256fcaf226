// Between the host-independent part of the platform layer and the half
// written for the host it is built for (platform_posix.cpp or
// platform_windows.cpp; exactly one of them defines what is declared here).
#pragma once

#include "base/base_state.hpp"
#include "base/platform.hpp"

namespace arith::platform {

// The table of the host's calls.
extern const host_calls host_calls_of_this_host;

// The interrupt as the catcher records it, in the floor's state.
inline interrupt_record& interrupt = base_run_state.platform.interrupt;

// Ends the process as the host ends it for the interrupt, so that whoever
// started it sees the interrupt (a POSIX shell shows 128 plus its number):
// by the handling now in force, or by the host's default handling.
[[noreturn]] void end_by_interrupt(int signal_number);
[[noreturn]] void end_by_default_interrupt(int signal_number);

} // namespace arith::platform
