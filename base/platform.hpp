// The thin layer through which the run-time support reaches the host:
// standard output and error, standard input, the environment, the console
// interrupt, the heap for the console units, and process exit.
//
// Every call goes through a replaceable table, so that tests and the
// statement driver can make a write fail or come up short, or a unit fail to
// be created, without touching the code that calls it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace arith::platform {

struct write_outcome {
    std::size_t written; // bytes the host took
    int error;           // host error number when the write failed, else 0
};

struct host_calls {
    write_outcome (*write_stdout)(const void* bytes, std::size_t count);
    // True when every byte went out.
    bool (*write_stderr)(const void* bytes, std::size_t count);
    // Reads up to `count` bytes; 0 at end of input or on error.
    std::size_t (*read_stdin)(void* bytes, std::size_t count);
    const char* const* (*environment)();
    void* (*allocate)(std::size_t size);
    void (*release)(void* block);
    // Must not return; if it does, the process ends anyway.
    void (*exit_process)(int status);
};

// The calls of the real host.
const host_calls& host();
// The calls in force; `host()` unless replaced.
const host_calls& calls();
void replace_calls(const host_calls& replacement);

// Convenience forms of the calls in force. A write to standard output that
// the host refuses or cuts short is remembered, whoever the caller is and
// whether or not it looks at the outcome (see stdout_write_lost).
write_outcome write_stdout(const void* bytes, std::size_t count);
bool write_stderr(const void* bytes, std::size_t count);
std::size_t read_stdin(void* bytes, std::size_t count);
const char* const* environment();
void* allocate(std::size_t size);
void release(void* block);
[[noreturn]] void exit_process(int status);

// True once a write to standard output, through write_stdout or
// signal_safe_write_stdout, was refused or took fewer bytes than asked, since
// the start or the last forget_lost_stdout_writes. Safe in a signal handler.
bool stdout_write_lost();
void forget_lost_stdout_writes();

// The console interrupt. `handler` runs on the signal and must confine itself
// to async-signal-safe work. A process that the host started with the
// interrupt ignored keeps it ignored, and no handler is installed.
void install_interrupt_handler(void (*handler)(int));
// Back to the handling the host had before the handler.
void remove_interrupt_handler();
// Back to the default handling, then the interrupt again: the default ends
// the process.
[[noreturn]] void default_interrupt(int signal_number);
// Async-signal-safe forms for the handler.
void signal_safe_write_stdout(const void* bytes, std::size_t count);
[[noreturn]] void signal_safe_exit(int status);

// A write to a closed pipe, or one past the host's limit on the size of a
// file, fails with an error instead of ending the process, so that the run
// reports it like any other failed write.
void ignore_write_signals();

} // namespace arith::platform
