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
    // Returns early, with what the host took so far (possibly nothing), once
    // an interrupt is recorded: before it begins, or while it waits on the
    // host.
    write_outcome (*write_stdout)(const void* bytes, std::size_t count);
    // True when every byte went out.
    bool (*write_stderr)(const void* bytes, std::size_t count);
    // Reads up to `count` bytes; 0 at end of input, on error, or for an
    // interrupt recorded before or while it waits.
    std::size_t (*read_stdin)(void* bytes, std::size_t count);
    const char* const* (*environment)();
    void* (*allocate)(std::size_t size);
    void (*release)(void* block);
    // Must not return; if it does, the process ends anyway.
    void (*exit_process)(int status);
    // The console interrupt's handling: from now on `catcher` runs on it, or,
    // with nullptr, the handling from before the first catch is back. False,
    // with nothing changed, when the host started the process with the
    // interrupt ignored (a background job): it stays ignored.
    bool (*handle_interrupt)(void (*catcher)(int));
    // With true, an interrupt is kept from being delivered until a call with
    // false lets it through (or the process ends, which drops it).
    void (*hold_interrupt)(bool held);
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

// Whether the host takes environment names regardless of ASCII case
// (Windows, where "set no87=x" names the same variable as NO87), or only as
// they are written, byte for byte.
bool environment_names_ignore_case();
// The value in the environment string `entry` ("NAME=value") when its name
// is `name` (upper case, without the "="), under the host's rule above;
// otherwise null.
const char* environment_value(const char* entry, const char* name);

// True once a write to standard output through write_stdout was refused or
// took fewer bytes than asked, other than for an interrupt, since the start
// or the last forget_lost_stdout_writes.
bool stdout_write_lost();
void forget_lost_stdout_writes();

// The console interrupt (Ctrl-C). On Windows the catcher runs on the thread
// the console starts for the event, and a write or read of the program that
// waits on the host is cancelled for it as a signal would interrupt it.
//
// `passes_on`: the catcher puts back the handling from before and raises the
// interrupt again, so the host's default ends the process at once.
//
// `recorded`: the catcher only records it. The program acts on it at the
// next write or read of the console, once that has set down what the host
// took: write_stdout and read_stdin return early for it (a write or read that
// waits on the host comes back at once, having taken what it had), and
// interrupt_pending says it came. The run then ends through its termination
// sequence, whose closing writes (begin_closing_writes) take any later
// interrupt and carry on. A second interrupt before the first has been
// acted on, or one while the closing writes wait on an output that takes
// nothing (stalled), ends the process at once by the host's default handling
// (a shell shows 130).
enum class interrupt_effect : unsigned char { passes_on, recorded };
void catch_interrupt(interrupt_effect effect);
// As the run ends: the handling from before the catch comes back. Where the
// interrupt was recorded, it is held from then on, so that one arriving
// between here and the end of the process cannot end it by the host's
// default instead of with the run's status.
void release_interrupt_at_end();
bool interrupt_pending();
// The termination sequence begins: the interrupt recorded so far is taken.
void begin_closing_writes();
// Takes a recorded interrupt; true when there was one (for the closing
// writes, which then write on).
bool take_interrupt();
// What the host had before the run: a caught interrupt's handling put back,
// a held one let through (part of the floor's reset, which then forgets the
// rest of what the run recorded).
void put_back_interrupt_handling();

// True when standard error is a terminal, where a line that rewrites itself
// can show progress.
bool stderr_is_terminal();

// Runs `work(context)` on `count` threads of the host at once (from 1) and
// returns when every one has returned; where the host makes fewer threads,
// on those (on the calling thread when it makes none), so `work` must take
// its share from what is left rather than be given one. Nothing of the
// programs uses it; the driver's checks share their work with it.
void run_workers(unsigned count, void (*work)(void* context), void* context);
// The processors the host runs threads on, at least 1.
unsigned processor_count();

// A write to a closed pipe, or one past the host's limit on the size of a
// file, fails with an error instead of ending the process, so that the run
// reports it like any other failed write.
void ignore_write_signals();

} // namespace arith::platform
