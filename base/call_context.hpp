// Where the self-test entered the run-time support, for the report's last
// line. Recorded at the outermost run-time call, and known as recorded until
// it returns.
#pragma once

#include <cstdint>

#include "base/base_state.hpp"

namespace arith {

// What the report prints as the code segment, code offset, frame pointer
// and stack pointer, on a platform that has none of them.
struct call_context_words {
    std::uint16_t sequence;        // which sequence made the call: 1 self-test, 2 script
    std::uint16_t statement;       // the statement of that sequence
    std::uint16_t statement_depth; // stack depth when the statement was named
    std::uint16_t entry_depth;     // stack depth at the outermost run-time call
};

namespace call_context_detail {
// The counts and frames of base_state.hpp's call_context_state.
inline unsigned& open_calls = base_run_state.call_context.open_calls;
inline std::uintptr_t& entry_frame = base_run_state.call_context.entry_frame;

// The address of the frame of the function this is written in. Without the
// compiler's frame builtin it is the address of a local object instead,
// which lies in the same frame a fixed distance from its base, so the depths
// worked out from it are as steady from run to run.
#if defined(__GNUC__) || defined(__clang__)
#define ARITH_CURRENT_FRAME(name) const void* const name = __builtin_frame_address(0)
#else
#define ARITH_CURRENT_FRAME(name)                                                                  \
    const volatile char name##_marker = 0;                                                         \
    const void* const name = const_cast<const char*>(&name##_marker)
#endif
} // namespace call_context_detail

// The caller names its statement before each one.
void set_calling_statement(std::uint16_t sequence, std::uint16_t statement);
// Marks the stack position the depths are measured from (the start-up).
void mark_stack_base();

// Forgets the statement named, the stack base and any context recorded.
void reset_call_context();

// True while a run-time call is open, or once the context was recorded
// outside any (by a report raised there), until the next reset.
bool call_context_recorded();
call_context_words recorded_call_context();
// Records the context now, for a report raised outside any run-time call.
void record_call_context();

// Held by every public run-time operation: the outermost one records the
// context on entry. Every statement passes through several of these, so the
// scope keeps no state of its own: a count of the open calls, raised on
// entry and lowered on return, tells the outermost one, and the context is
// recorded only when the count leaves zero.
class call_scope {
  public:
    call_scope() {
        if (call_context_detail::open_calls++ == 0) {
            // The frame of the operation this scope is in, where the
            // constructor is inlined into it (in an unoptimised build its
            // own frame, a fixed distance below).
            ARITH_CURRENT_FRAME(frame);
            call_context_detail::entry_frame = reinterpret_cast<std::uintptr_t>(frame);
        }
    }
    ~call_scope() { --call_context_detail::open_calls; }
    call_scope(const call_scope&) = delete;
    call_scope& operator=(const call_scope&) = delete;
};

} // namespace arith
