#include "base/call_context.hpp"

#include <cstdint>

namespace arith {

namespace call_context_detail {
unsigned open_calls = 0;
std::uintptr_t entry_frame = 0;
} // namespace call_context_detail

namespace {

using call_context_detail::open_calls;

// The context was recorded outside any run-time call.
bool recorded_outside_calls = false;

// The platform has no segments; the words show instead which sequence and
// statement made the failing call, and how deep the stack was, measured from
// the start-up's frame, at the statement and at the run-time entry. None of
// them depends on where the host placed the program or its stack.
std::uint16_t calling_sequence = 0;
std::uint16_t calling_statement = 0;
std::uintptr_t stack_base = 0;
std::uintptr_t statement_frame = 0;

// Where the outermost run-time call's frame was. The statement's words and
// frame need no copy: a statement is named only between run-time calls, so
// what was named when the outermost call began is still what is named while
// it runs. The words are worked out only when a report asks for them, so
// that the many calls that end well pay for one store.
using call_context_detail::entry_frame;

std::uintptr_t frame_address(const void* frame) {
    return reinterpret_cast<std::uintptr_t>(frame);
}

// Records the context where no run-time call is open. Never inlined: its own
// frame is the entry the report measures.
[[gnu::noinline]] void record_entry_context() {
    ARITH_CURRENT_FRAME(frame);
    entry_frame = frame_address(frame);
}

std::uint16_t depth_of(std::uintptr_t position) {
    if (stack_base == 0 || position == 0) {
        return 0;
    }
    // The stack grows downwards on every host this runs on; keep it unsigned.
    return static_cast<std::uint16_t>(stack_base - position);
}

} // namespace

void mark_stack_base() {
    ARITH_CURRENT_FRAME(frame);
    stack_base = frame_address(frame);
}

void reset_call_context() {
    calling_sequence = 0;
    calling_statement = 0;
    stack_base = 0;
    statement_frame = 0;
    entry_frame = 0;
    open_calls = 0;
    recorded_outside_calls = false;
}

void set_calling_statement(std::uint16_t sequence, std::uint16_t statement) {
    calling_sequence = sequence;
    calling_statement = statement;
    ARITH_CURRENT_FRAME(frame);
    statement_frame = frame_address(frame);
}

bool call_context_recorded() {
    return open_calls != 0 || recorded_outside_calls;
}

call_context_words recorded_call_context() {
    return call_context_words{.sequence = calling_sequence,
                              .statement = calling_statement,
                              .statement_depth = depth_of(statement_frame),
                              .entry_depth = depth_of(entry_frame)};
}

void record_call_context() {
    record_entry_context();
    recorded_outside_calls = true;
}

} // namespace arith
