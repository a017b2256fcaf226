// The part of the platform layer that is the same on every host: the table
// of calls in force, the record of a lost write to standard output, and what
// the console interrupt's catcher records and the program acts on. The
// host's own calls are in platform_posix.cpp and platform_windows.cpp.
#include "base/platform.hpp"

#include <cstdlib>

#include "base/base_state.hpp"
#include "base/platform_host.hpp"

namespace arith::platform {

namespace {

const host_calls* in_force = &host_calls_of_this_host;

// The run's part, in the floor's state.
bool& lost_stdout_write = base_run_state.platform.lost_stdout_write;
interrupt_effect& effect_in_force = base_run_state.platform.effect;
bool& interrupt_caught = base_run_state.platform.interrupt_caught;
bool& interrupt_held = base_run_state.platform.interrupt_held;

// A write cut short by an interrupt lost nothing: the interrupt ends the run
// there, as it would have before the write.
write_outcome noting_loss(write_outcome outcome, std::size_t count) {
    if ((outcome.error != 0 || outcome.written < count) && interrupt.pending == 0) {
        lost_stdout_write = true;
    }
    return outcome;
}

} // namespace

const host_calls& host() {
    return host_calls_of_this_host;
}
const host_calls& calls() {
    return *in_force;
}
void replace_calls(const host_calls& replacement) {
    in_force = &replacement;
}

write_outcome write_stdout(const void* bytes, std::size_t count) {
    return noting_loss(in_force->write_stdout(bytes, count), count);
}
bool stdout_write_lost() {
    return lost_stdout_write;
}
void forget_lost_stdout_writes() {
    lost_stdout_write = false;
}
bool write_stderr(const void* bytes, std::size_t count) {
    return in_force->write_stderr(bytes, count);
}
std::size_t read_stdin(void* bytes, std::size_t count) {
    return in_force->read_stdin(bytes, count);
}
const char* const* environment() {
    return in_force->environment();
}
void* allocate(std::size_t size) {
    return in_force->allocate(size);
}
void release(void* block) {
    in_force->release(block);
}
void exit_process(int status) {
    in_force->exit_process(status);
    std::_Exit(status);
}

const char* environment_value(const char* entry, const char* name) {
    const bool any_case = environment_names_ignore_case();
    for (; *name != '\0'; ++entry, ++name) {
        char c = *entry;
        if (any_case && c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        if (c != *name) {
            return nullptr;
        }
    }
    return *entry == '=' ? entry + 1 : nullptr;
}

namespace {

void catcher(int signal_number) {
    if (effect_in_force == interrupt_effect::passes_on) {
        // The hook steps aside and the host's own handling takes it.
        in_force->handle_interrupt(nullptr);
        end_by_interrupt(signal_number);
    }
    // The first interrupt has not been acted on yet, or the termination
    // sequence cannot finish its writes: the process ends here.
    if (interrupt.received != 0 && (interrupt.closing == 0 || interrupt.waiting != 0)) {
        end_by_default_interrupt(signal_number);
    }
    interrupt.received = 1;
    interrupt.pending = 1;
}

} // namespace

void catch_interrupt(interrupt_effect effect) {
    effect_in_force = effect;
    interrupt_caught = in_force->handle_interrupt(catcher);
}

void release_interrupt_at_end() {
    if (!interrupt_caught) {
        return;
    }
    if (effect_in_force == interrupt_effect::recorded) {
        in_force->hold_interrupt(true);
        interrupt_held = true;
    }
    interrupt_caught = false;
    in_force->handle_interrupt(nullptr);
}

bool interrupt_pending() {
    return interrupt.pending != 0;
}

void begin_closing_writes() {
    interrupt.closing = 1;
    interrupt.pending = 0;
}

bool take_interrupt() {
    if (interrupt.pending == 0) {
        return false;
    }
    interrupt.pending = 0;
    return true;
}

void put_back_interrupt_handling() {
    if (interrupt_caught) {
        in_force->handle_interrupt(nullptr);
    }
    if (interrupt_held) {
        in_force->hold_interrupt(false);
    }
}

} // namespace arith::platform
