// Where the self-test entered the run-time support, for the report's last
// line. Recorded at the outermost run-time call and cleared when it returns.
#pragma once

#include <cstdint>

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
// True from the outermost run-time call's entry to its return.
extern bool recorded;
} // namespace call_context_detail

// The caller names its statement before each one.
void set_calling_statement(std::uint16_t sequence, std::uint16_t statement);
// Marks the stack position the depths are measured from (the start-up).
void mark_stack_base();

// Forgets the statement named, the stack base and any context recorded.
void reset_call_context();

bool call_context_recorded();
call_context_words recorded_call_context();
[[gnu::noinline]] void record_call_context();
inline void clear_call_context() {
    call_context_detail::recorded = false;
}

// Held by every public run-time operation: records the context when it is
// the outermost call and clears it on return. Every statement passes through
// several of these, so the test and the clearing are inline; the recording
// stays a call, whose own frame is the entry the report measures.
class call_scope {
  public:
    call_scope() : outermost_(!call_context_detail::recorded) {
        if (outermost_) {
            record_call_context();
        }
    }
    ~call_scope() {
        if (outermost_) {
            clear_call_context();
        }
    }
    call_scope(const call_scope&) = delete;
    call_scope& operator=(const call_scope&) = delete;

  private:
    bool outermost_;
};

} // namespace arith
