// The platform layer's calls on a POSIX host: file descriptors 0, 1 and 2,
// environ, SIGINT, the C library's heap, and files opened by name.
#if !defined(_WIN32)

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/host_file.hpp"
#include "base/platform.hpp"
#include "base/platform_host.hpp"

namespace arith::platform {

namespace {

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

} // namespace

const host_calls host_calls_of_this_host{
    host_write_stdout, host_write_stderr, host_read_stdin,       host_environment,    host_allocate,
    host_release,      host_exit,         host_handle_interrupt, host_hold_interrupt,
};

// Ends the process as the host ends it for the interrupt, so that whoever
// started it sees the interrupt (a shell shows 128 plus its number).
namespace {

[[noreturn]] void raise_again(int signal_number) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal_number);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    (void)::raise(signal_number);
    // Not reached unless the host ignores the signal.
    ::_exit(128 + signal_number);
}

} // namespace

void end_by_interrupt(int signal_number) {
    raise_again(signal_number);
}

void end_by_default_interrupt(int signal_number) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal_number, &action, nullptr);
    raise_again(signal_number);
}

bool stderr_is_terminal() {
    return ::isatty(2) == 1;
}

void ignore_write_signals() {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGPIPE, &action, nullptr);
    ::sigaction(SIGXFSZ, &action, nullptr);
}

bool environment_names_ignore_case() {
    return false;
}

bool open_for_reading(const char* path, open_file& file, int& error) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = errno;
        (void)::close(fd);
        return false;
    }
    file.handle = fd;
    file.kind = S_ISDIR(info.st_mode)   ? file_kind::directory
                : S_ISREG(info.st_mode) ? file_kind::regular
                                        : file_kind::other;
    return true;
}

bool open_standard_input(open_file& file, int& error) {
    struct stat info {};
    if (::fstat(0, &info) != 0) {
        error = errno;
        return false;
    }
    file.handle = 0;
    file.kind = S_ISDIR(info.st_mode)   ? file_kind::directory
                : S_ISREG(info.st_mode) ? file_kind::regular
                                        : file_kind::other;
    return true;
}

bool read_file(const open_file& file, void* bytes, std::size_t count, std::size_t& taken,
               int& error) {
    for (;;) {
        const ssize_t n = ::read(static_cast<int>(file.handle), bytes, count);
        if (n >= 0) {
            taken = static_cast<std::size_t>(n);
            return true;
        }
        if (errno != EINTR) {
            error = errno;
            return false;
        }
    }
}

void close_file(const open_file& file) {
    (void)::close(static_cast<int>(file.handle));
}

} // namespace arith::platform

#endif
