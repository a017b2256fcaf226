// What the floor keeps from one call of a run to the next, in one object:
// the build in force, where the run-time support was entered, the console
// interrupt as the catcher records it, the mark of lost output, the mark of a
// failed run, and the end the run-time installed. A run starts from a fresh
// one (reset_base_state). The table of host calls in force is the caller's
// choice of host and not part of a run, and so is the host's own record of
// the interrupt's handling before the first catch.
#pragma once

#include <atomic>
#include <cstdint>

namespace arith {

struct build_description;

namespace platform {

enum class interrupt_effect : unsigned char;

// What the console interrupt's catcher and the program share. The catcher
// only sets these; the program reads them at its writes and reads. Lock-free
// atomics serve both a signal handler and, on Windows, the console's thread.
struct interrupt_record {
    std::atomic<int> received = 0; // one came since the catch
    std::atomic<int> pending = 0;  // recorded, not yet acted on
    std::atomic<int> closing = 0;  // the termination sequence writes
    std::atomic<int> waiting = 0;  // a write or read is with the host
    // Assigned member by member, so that the floor's state is reset by
    // assignment like every layer's.
    interrupt_record& operator=(const interrupt_record& other) {
        if (this == &other) {
            return *this;
        }
        received = other.received.load();
        pending = other.pending.load();
        closing = other.closing.load();
        waiting = other.waiting.load();
        return *this;
    }
};
static_assert(std::atomic<int>::is_always_lock_free);

struct platform_state {
    interrupt_record interrupt;
    interrupt_effect effect{}; // passes_on
    bool interrupt_caught = false;
    bool interrupt_held = false;
    // A write to standard output was refused or cut short, other than for an
    // interrupt.
    bool lost_stdout_write = false;
};

} // namespace platform

struct call_context_state {
    // Run-time calls entered and not yet returned: 1 or more from the
    // outermost call's entry to its return.
    unsigned open_calls = 0;
    // Where the outermost run-time call's frame is: the report works the
    // entry depth out from it.
    std::uintptr_t entry_frame = 0;
    // The context was recorded outside any run-time call.
    bool recorded_outside_calls = false;
    // The statement named last, and the frame it was named in.
    std::uint16_t calling_sequence = 0;
    std::uint16_t calling_statement = 0;
    std::uintptr_t statement_frame = 0;
    // The start-up's frame, which the depths are measured from.
    std::uintptr_t stack_base = 0;
};

struct base_state {
    const build_description* build = nullptr; // set by every fresh state
    call_context_state call_context;
    platform::platform_state platform;
    bool run_failed = false;
    void (*run_end)() = nullptr;
};

extern base_state base_run_state;

// The floor as before any run: the interrupt's handling put back and let
// through where a run caught or held it (the host's part), then a fresh
// state assigned, with arithtest's build in force.
void reset_base_state();

} // namespace arith
