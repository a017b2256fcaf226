#include "base/platform.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <poll.h>
#include <unistd.h>

namespace arith::platform {

namespace {

write_outcome host_write_stdout(const void* bytes, std::size_t count) {
    for (;;) {
        const ssize_t n = ::write(1, bytes, count);
        if (n >= 0) {
            return {static_cast<std::size_t>(n), 0};
        }
        const int error = errno;
        // An interrupted write that took nothing is simply made again.
        if (error == EINTR) {
            continue;
        }
        // A standard output that someone made non-blocking is waited for, as
        // a blocking one would be, rather than losing the bytes: the console
        // takes every byte it is handed.
        if (error == EAGAIN || error == EWOULDBLOCK) {
            pollfd ready{.fd = 1, .events = POLLOUT, .revents = 0};
            if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) {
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
        const ssize_t n = ::read(0, bytes, count);
        if (n >= 0) {
            return static_cast<std::size_t>(n);
        }
        if (errno != EINTR) {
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

constexpr host_calls real_host{
    host_write_stdout, host_write_stderr, host_read_stdin, host_environment,
    host_allocate,     host_release,      host_exit,
};

const host_calls* in_force = &real_host;

// Set from the program and from the interrupt's termination sequence.
volatile std::sig_atomic_t lost_stdout_write = 0;

write_outcome noting_loss(write_outcome outcome, std::size_t count) {
    if (outcome.error != 0 || outcome.written < count) {
        lost_stdout_write = 1;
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
    return lost_stdout_write != 0;
}
void forget_lost_stdout_writes() {
    lost_stdout_write = 0;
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
// How the host handled the interrupt before the hook took it over: the
// handling the hook steps aside for.
struct sigaction interrupt_before {};
bool interrupt_hooked = false;
} // namespace

void install_interrupt_handler(void (*handler)(int)) {
    struct sigaction before {};
    ::sigaction(SIGINT, nullptr, &before);
    // A process started with the interrupt ignored (a background job) is
    // not to be interrupted from the console: it stays ignored.
    if (before.sa_handler == SIG_IGN) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART is needed: the handler never returns.
    action.sa_flags = 0;
    interrupt_before = before;
    interrupt_hooked = true;
    ::sigaction(SIGINT, &action, nullptr);
}

void remove_interrupt_handler() {
    if (!interrupt_hooked) {
        return;
    }
    interrupt_hooked = false;
    ::sigaction(SIGINT, &interrupt_before, nullptr);
}

void default_interrupt(int signal_number) {
    remove_interrupt_handler();
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal_number);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    (void)::raise(signal_number);
    // Not reached unless the signal is ignored by the host.
    ::_exit(128 + signal_number);
}

void signal_safe_write_stdout(const void* bytes, std::size_t count) {
    (void)noting_loss(in_force->write_stdout(bytes, count), count);
}

void signal_safe_exit(int status) {
    ::_exit(status);
}

void ignore_write_signals() {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGPIPE, &action, nullptr);
    ::sigaction(SIGXFSZ, &action, nullptr);
}

} // namespace arith::platform
