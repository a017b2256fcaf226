#include "base/platform.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <poll.h>
#include <unistd.h>

namespace arith::platform {

namespace {

// What the console interrupt's catcher and the program share. The catcher
// only sets these; the program reads them at its writes and reads.
struct interrupt_record {
    volatile std::sig_atomic_t received = 0; // one came since the catch
    volatile std::sig_atomic_t pending = 0;  // recorded, not yet acted on
    volatile std::sig_atomic_t closing = 0;  // the termination sequence writes
    volatile std::sig_atomic_t waiting = 0;  // a write or read is with the host
};
interrupt_record interrupt;

// A write or read that waits on the host is interrupted by the signal (the
// catcher is installed without SA_RESTART) and comes back here, where the
// recorded interrupt makes it return. An interrupt that lands between the
// check and the host call leaves that call to wait until the host lets it
// through; a second interrupt then ends the process at once (see catcher).
write_outcome host_write_stdout(const void* bytes, std::size_t count) {
    for (;;) {
        if (interrupt.pending != 0) {
            return {0, 0};
        }
        interrupt.waiting = 1;
        const ssize_t n = ::write(1, bytes, count);
        const int error = errno;
        interrupt.waiting = 0;
        if (n >= 0) {
            return {static_cast<std::size_t>(n), 0};
        }
        // An interrupted write that took nothing is made again, unless the
        // interrupt is to be acted on.
        if (error == EINTR) {
            continue;
        }
        // A standard output that someone made non-blocking is waited for, as
        // a blocking one would be, rather than losing the bytes: the console
        // takes every byte it is handed.
        if (error == EAGAIN || error == EWOULDBLOCK) {
            pollfd ready{.fd = 1, .events = POLLOUT, .revents = 0};
            interrupt.waiting = 1;
            const int polled = ::poll(&ready, 1, -1);
            const int poll_error = errno;
            interrupt.waiting = 0;
            if (polled >= 0 || poll_error == EINTR) {
                continue;
            }
        }
        return {0, error};
    }
}

bool host_write_stderr(const void* bytes, std::size_t count) {
    const char* p = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t n = ::write(2, p, count);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        p += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

std::size_t host_read_stdin(void* bytes, std::size_t count) {
    for (;;) {
        if (interrupt.pending != 0) {
            return 0;
        }
        interrupt.waiting = 1;
        const ssize_t n = ::read(0, bytes, count);
        const int error = errno;
        interrupt.waiting = 0;
        if (n >= 0) {
            return static_cast<std::size_t>(n);
        }
        if (error != EINTR) {
            return 0;
        }
    }
}

const char* const* host_environment() {
    return environ;
}

// The C library's heap: a failed allocation is a null pointer and nothing
// else. The C++ library's nothrow operator new catches a bad_alloc of its
// own, and the programs never reach a throw.
void* host_allocate(std::size_t size) {
    return std::malloc(size);
}

void host_release(void* block) {
    std::free(block);
}

void host_exit(int status) {
    std::_Exit(status);
}

// How the host handled the interrupt before the first catch: the handling
// the catcher steps aside for, and the one put back as the run ends.
struct sigaction interrupt_before {};
bool interrupt_before_kept = false;

bool host_handle_interrupt(void (*catcher)(int)) {
    if (catcher == nullptr) {
        if (interrupt_before_kept) {
            ::sigaction(SIGINT, &interrupt_before, nullptr);
        }
        return true;
    }
    struct sigaction before {};
    ::sigaction(SIGINT, nullptr, &before);
    if (before.sa_handler == SIG_IGN) {
        return false;
    }
    struct sigaction action {};
    action.sa_handler = catcher;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a write or read that waits on the host comes back for
    // the interrupt.
    action.sa_flags = 0;
    if (!interrupt_before_kept) {
        interrupt_before = before;
        interrupt_before_kept = true;
    }
    ::sigaction(SIGINT, &action, nullptr);
    return true;
}

void host_hold_interrupt(bool held) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    ::sigprocmask(held ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}

constexpr host_calls real_host{
    host_write_stdout, host_write_stderr, host_read_stdin,       host_environment,    host_allocate,
    host_release,      host_exit,         host_handle_interrupt, host_hold_interrupt,
};

const host_calls* in_force = &real_host;

bool lost_stdout_write = false;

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
    return real_host;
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

namespace {

interrupt_effect effect_in_force = interrupt_effect::passes_on;
bool interrupt_caught = false;
bool interrupt_held = false;

// Ends the process as the host ends it for the interrupt, so that whoever
// started it sees the interrupt (a shell shows 128 plus its number).
[[noreturn]] void raise_again(int signal_number) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal_number);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    (void)::raise(signal_number);
    // Not reached unless the host ignores the signal.
    ::_exit(128 + signal_number);
}

void catcher(int signal_number) {
    if (effect_in_force == interrupt_effect::passes_on) {
        // The hook steps aside and the host's own handling takes it.
        in_force->handle_interrupt(nullptr);
        raise_again(signal_number);
    }
    // The first interrupt has not been acted on yet, or the termination
    // sequence cannot finish its writes: the process ends here.
    if (interrupt.received != 0 && (interrupt.closing == 0 || interrupt.waiting != 0)) {
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal_number, &action, nullptr);
        raise_again(signal_number);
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

void reset_interrupt() {
    if (interrupt_caught) {
        interrupt_caught = false;
        in_force->handle_interrupt(nullptr);
    }
    if (interrupt_held) {
        interrupt_held = false;
        in_force->hold_interrupt(false);
    }
    interrupt.received = 0;
    interrupt.pending = 0;
    interrupt.closing = 0;
    interrupt.waiting = 0;
    effect_in_force = interrupt_effect::passes_on;
}

void ignore_write_signals() {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGPIPE, &action, nullptr);
    ::sigaction(SIGXFSZ, &action, nullptr);
}

} // namespace arith::platform
