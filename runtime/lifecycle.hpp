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

// The stop statement's arguments, as its callers pass them: `mode`, bit 0 set
// to stop, clear to pause; `has_text`, bit 0 set when the `text_length` bytes
// at `text` replace the standard message. The other bits are ignored.
namespace stop_mode {
inline constexpr std::uint16_t pause = 0;
inline constexpr std::uint16_t stop = 1;
} // namespace stop_mode
namespace stop_text {
inline constexpr std::uint16_t standard = 0;
inline constexpr std::uint16_t supplied = 1;
} // namespace stop_text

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

} // namespace arith
