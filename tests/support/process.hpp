// Runs a program of the project as a separate process and collects what it
// writes: every write call to standard output on its own (standard output is
// a packet socket, so each write arrives as one packet), standard error, and
// how the process ended.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace arith::test_support {

struct process_result {
    std::vector<std::string> writes; // one entry per write call to standard output
    std::string out;                 // all of standard output
    std::string err;                 // all of standard error
    int status = -1;                 // exit status, or -1 when a signal ended it
    int signal = 0;                  // the signal that ended it, or 0
    bool blocked = false;            // it was seen waiting in a write to the pipe
    bool blocked_again = false;      // and again after the first interrupt (interrupt_twice)
};

// What the harness does once the program waits in a write to a full pipe.
enum class when_blocked {
    drain,     // read on: the program goes on
    interrupt, // send SIGINT, then read on
    // Send SIGINT; once the program has taken it, and should it then wait in
    // a write again (the pipe still full), send a second; then read on.
    interrupt_twice,
    close_reader, // take what the pipe holds, then close its reading end
};

struct process_options {
    std::vector<std::string> env; // the whole environment (empty by default)
    std::string input;            // standard input
    bool keep_input_open = false; // leave standard input open after `input`
    // Send SIGINT once standard output contains this text and the program
    // waits for input (or has ended).
    std::optional<std::string> interrupt_when;
    // Standard output goes to this file instead of the socket (writes and out
    // stay empty); "-" closes it.
    std::optional<std::string> stdout_path;
    // With stdout_path: the file is opened for appending, keeping what it holds.
    bool stdout_append = false;
    // Standard output goes to a pipe of one page instead of the socket, which
    // holds all but this many bytes when the program starts: the first write
    // that does not fit waits. The harness reads nothing until the program
    // waits so or ends, then does `blocked_action`. `out` holds what the
    // program wrote (not the filling); `writes` stays empty.
    std::optional<std::size_t> stdout_pipe_room;
    when_blocked blocked_action = when_blocked::drain;
    // With stdout_pipe_room: the program's end of the pipe is non-blocking, so
    // that a write that does not fit fails at once with EAGAIN. The harness
    // then reads nothing for a fifth of a second before it drains the pipe.
    bool stdout_nonblocking = false;
    // The program starts with SIGINT ignored, as a background job does. With
    // interrupt_when, the harness waits a tenth of a second after the
    // interrupt and then closes standard input.
    bool interrupt_ignored = false;
    // The host's limit on the size of a file the program writes, in bytes.
    std::optional<unsigned long> file_size_limit;
    // Standard output is a pipe whose reading end is closed before the start.
    bool stdout_reader_closed = false;
    int timeout_seconds = 60;
};

process_result run_process(const std::string& path, const std::vector<std::string>& args,
                           const process_options& options = {});

// The same plumbing around `body`, run in a child of this process (for what
// no program can be started with, such as an environment string longer than
// the host passes on). `body` must end the process.
process_result run_in_child(void (*body)(), const process_options& options = {});

// The deliverables and the driver of this build.
std::string arithtest_path();
std::string arithtest2_path();
std::string arithscript_path();

// The driver with a build and -e statements.
process_result run_script(const std::string& build, const std::vector<std::string>& statements,
                          const std::vector<std::string>& options = {},
                          const process_options& process = {});

// Bytes shown with escapes, for readable failures.
std::string shown(const std::string& bytes);

} // namespace arith::test_support
