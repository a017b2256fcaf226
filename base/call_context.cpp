#include "base/call_context.hpp"

#include <cstdint>

namespace arith {

namespace {

using call_context_detail::entry_frame;
using call_context_detail::open_calls;

call_context_state& context = base_run_state.call_context;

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
    if (context.stack_base == 0 || position == 0) {
        return 0;
    }
    // The stack grows downwards on every host this runs on; keep it unsigned.
    return static_cast<std::uint16_t>(context.stack_base - position);
}

} // namespace

void mark_stack_base() {
    ARITH_CURRENT_FRAME(frame);
    context.stack_base = frame_address(frame);
}

void reset_call_context() {
    context = call_context_state{};
}

void set_calling_statement(std::uint16_t sequence, std::uint16_t statement) {
    context.calling_sequence = sequence;
    context.calling_statement = statement;
    ARITH_CURRENT_FRAME(frame);
    context.statement_frame = frame_address(frame);
}

bool call_context_recorded() {
    return open_calls != 0 || context.recorded_outside_calls;
}

// The platform has no segments; the words show instead which sequence and
// statement made the failing call, and how deep the stack was, measured from
// the start-up's frame, at the statement and at the run-time entry. None of
// them depends on where the host placed the program or its stack. They are
// worked out only when a report asks for them, so that the many calls that
// end well pay for one store.
call_context_words recorded_call_context() {
    return call_context_words{.sequence = context.calling_sequence,
                              .statement = context.calling_statement,
                              .statement_depth = depth_of(context.statement_frame),
                              .entry_depth = depth_of(entry_frame)};
}

void record_call_context() {
    record_entry_context();
    context.recorded_outside_calls = true;
}

} // namespace arith
