// Start-up, the stop statement and the termination sequence.
#pragma once

#include <cstdint>

#include "base/build.hpp"

namespace arith {

// The process entry of a program: start-up, then `body` (the self-test in
// both programs, a script in the driver), then termination. Never returns.
[[noreturn]] void start_run(const build_description& build, void (*body)());

void init_arithmetic();
// Removes what init_arithmetic installed.
void remove_arithmetic();
void create_console_units();

// The stop statement: mode bit 0 set stops, clear pauses.
void stop_or_pause(std::uint16_t mode, std::uint16_t has_text, std::uint16_t text_length,
                   const char* text);

[[noreturn]] void terminate_run();

// Exit status of a run that ends through the error report.
inline constexpr int report_exit_status = 1;
// Exit status of a run whose console output was partly lost without a
// report to say so.
inline constexpr int lost_output_exit_status = 1;
// Exit status after a failed guard check of a run that ended well.
inline constexpr int guard_exit_status = 254;

// Marks that the run ends through the error report.
void note_run_failed();
// Forgets how an earlier run in the same process ended: its failure mark
// (part of reset_run_state, which also forgets, in the platform, that its
// termination sequence began).
void reset_termination_state();

} // namespace arith
