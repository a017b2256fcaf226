#include "support/process.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace arith::test_support {

namespace {

std::vector<char*> c_strings(const std::vector<std::string>& strings) {
    std::vector<char*> out;
    out.reserve(strings.size() + 1);
    for (const std::string& s : strings) {
        out.push_back(const_cast<char*>(s.c_str()));
    }
    out.push_back(nullptr);
    return out;
}

} // namespace

std::string arithtest_path() {
    return ARITHTEST_PATH;
}
std::string arithtest2_path() {
    return ARITHTEST2_PATH;
}
std::string arithscript_path() {
    return ARITHSCRIPT_PATH;
}

namespace {

constexpr std::size_t pipe_page = 4096;

bool write_all(int fd, const char* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t n = write(fd, bytes, count);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string proc_file(pid_t pid, const char* name) {
    const std::string path = "/proc/" + std::to_string(pid) + "/" + name;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    char text[128] = {};
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    return n > 0 ? std::string(text, static_cast<std::size_t>(n)) : std::string();
}

// True while the process sleeps in the system call `number` on descriptor
// `fd`, waiting on a pipe. The kernel names the system call and its first
// argument only for a task that is not running, and where it shows the
// function the task sleeps in, that must be the pipe's (and not, say, a page
// fault on the way).
bool waits_on_pipe(pid_t pid, long number, unsigned long fd, const char* pipe_function) {
    const std::string call = proc_file(pid, "syscall");
    char* end = nullptr;
    const long seen = std::strtol(call.c_str(), &end, 10);
    if (end == call.c_str() || seen != number || std::strtoul(end, nullptr, 16) != fd) {
        return false;
    }
    const std::string wchan = proc_file(pid, "wchan");
    return wchan.empty() || wchan == "0" || wchan.find(pipe_function) != std::string::npos;
}

// True while `signal_number` waits to be delivered to the process.
bool signal_pending(pid_t pid, int signal_number) {
    const std::string path = "/proc/" + std::to_string(pid) + "/status";
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    std::string status;
    char text[4096];
    for (ssize_t n = 0; (n = read(fd, text, sizeof text)) > 0;) {
        status.append(text, static_cast<std::size_t>(n));
    }
    close(fd);
    const unsigned long long bit = 1ull << (signal_number - 1);
    for (const char* field : {"\nSigPnd:", "\nShdPnd:"}) {
        const std::size_t at = status.find(field);
        if (at != std::string::npos &&
            (std::strtoull(status.c_str() + at + std::strlen(field), nullptr, 16) & bit) != 0) {
            return true;
        }
    }
    return false;
}

bool has_ended(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
}

// Waits until the process has been seen twice in a row, a millisecond apart,
// waiting on the pipe (a wait for the other end lasts, a passing sleep inside
// the call does not), or until it ends or the deadline passes.
bool wait_until_waiting(pid_t pid, long number, unsigned long fd, const char* pipe_function,
                        std::time_t deadline) {
    int seen_waiting = 0;
    while (!has_ended(pid) && std::time(nullptr) <= deadline) {
        seen_waiting = waits_on_pipe(pid, number, fd, pipe_function) ? seen_waiting + 1 : 0;
        if (seen_waiting == 2) {
            return true;
        }
        usleep(1000);
    }
    return false;
}

// Everything the pipe holds now, without waiting.
void take_available(int fd, std::string& into) {
    const int flags = fcntl(fd, F_GETFL);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    char buffer[pipe_page];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        into.append(buffer, static_cast<std::size_t>(n));
    }
    fcntl(fd, F_SETFL, flags);
}

// The descriptors between the harness and the child, each pair as
// {reading end, writing end}; -1 where there is none.
struct child_pipes {
    int out_pair[2] = {-1, -1}; // standard output as a packet socket
    int err_pipe[2] = {-1, -1};
    int in_pipe[2] = {-1, -1};
    int out_pipe[2] = {-1, -1}; // standard output as a pipe, when the options ask for one
    bool out_is_pipe = false;
    std::size_t filling = 0; // bytes the harness put in the pipe before the start
};

// Closes `fd` unless it is -1, and marks it closed.
void close_if_open(int& fd) {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

// Closes every descriptor of `pipes` that is open (when the child cannot start).
void close_all(child_pipes& pipes) {
    for (int* pair : {pipes.out_pair, pipes.err_pipe, pipes.in_pipe, pipes.out_pipe}) {
        close_if_open(pair[0]);
        close_if_open(pair[1]);
    }
}

// Makes standard output's pipe: filled up to the room the program gets, or
// with its reading end closed from the start. Returns why it failed, or null.
const char* make_stdout_pipe(const process_options& options, child_pipes& pipes) {
    if (pipe2(pipes.out_pipe, O_CLOEXEC) != 0) {
        return "harness: cannot make pipes";
    }
    if (options.stdout_pipe_room) {
        const int size = fcntl(pipes.out_pipe[1], F_SETPIPE_SZ, static_cast<int>(pipe_page));
        if (size <= 0) {
            return "harness: cannot size the pipe";
        }
        const auto capacity = static_cast<std::size_t>(size);
        const std::size_t room = *options.stdout_pipe_room;
        pipes.filling = room < capacity ? capacity - room : 0;
        if (!write_all(pipes.out_pipe[1], std::string(pipes.filling, '#').data(), pipes.filling)) {
            return "harness: cannot fill the pipe";
        }
    }
    if (options.stdout_reader_closed) {
        close_if_open(pipes.out_pipe[0]);
    }
    return nullptr;
}

// Makes every descriptor the child is started with. Returns why it failed,
// or null.
const char* make_pipes(const process_options& options, child_pipes& pipes) {
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pipes.out_pair) != 0 ||
        pipe2(pipes.err_pipe, O_CLOEXEC) != 0 || pipe2(pipes.in_pipe, O_CLOEXEC) != 0) {
        return "harness: cannot make pipes";
    }
    pipes.out_is_pipe = options.stdout_pipe_room.has_value() || options.stdout_reader_closed;
    return pipes.out_is_pipe ? make_stdout_pipe(options, pipes) : nullptr;
}

// In the child: points standard input, output and error where the options say.
void redirect_handles(const process_options& options, const child_pipes& pipes) {
    dup2(pipes.in_pipe[0], 0);
    if (options.stdout_path && *options.stdout_path == "-") {
        close(1);
    } else if (options.stdout_path) {
        const int mode = options.stdout_append ? O_APPEND : O_TRUNC;
        const int fd = open(options.stdout_path->c_str(), O_WRONLY | O_CREAT | mode, 0644);
        dup2(fd, 1);
    } else if (pipes.out_is_pipe) {
        dup2(pipes.out_pipe[1], 1);
        if (options.stdout_nonblocking) {
            fcntl(1, F_SETFL, fcntl(1, F_GETFL) | O_NONBLOCK);
        }
    } else {
        dup2(pipes.out_pair[1], 1);
    }
    dup2(pipes.err_pipe[1], 2);
}

// In the child: sets the signal dispositions and the file size limit, then
// runs `in_child`; ends the child should it return.
[[noreturn]] void start_child(const process_options& options, const child_pipes& pipes,
                              const std::function<void()>& in_child) {
    redirect_handles(options, pipes);
    (void)signal(SIGPIPE, SIG_DFL);
    (void)signal(SIGINT, options.interrupt_ignored ? SIG_IGN : SIG_DFL);
    if (options.file_size_limit) {
        const rlimit limit{.rlim_cur = *options.file_size_limit,
                           .rlim_max = *options.file_size_limit};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    in_child();
    _exit(127);
}

// The parent's side of a running child.
struct parent_side {
    pid_t pid;
    int out_fd;        // standard output's reading end, or -1
    int err_fd;        // standard error's reading end
    int in_fd;         // standard input's writing end, or -1 once closed
    std::string piped; // what the stdout pipe gave, the filling included
    std::time_t deadline;
};

// In the parent: closes the child's ends and keeps the harness's own.
parent_side keep_parent_ends(pid_t pid, child_pipes& pipes) {
    close(pipes.out_pair[1]);
    close(pipes.err_pipe[1]);
    close(pipes.in_pipe[0]);
    int out_fd = pipes.out_pair[0];
    if (pipes.out_is_pipe) {
        close(pipes.out_pair[0]);
        close(pipes.out_pipe[1]);
        out_fd = pipes.out_pipe[0];
    }
    return parent_side{.pid = pid,
                       .out_fd = out_fd,
                       .err_fd = pipes.err_pipe[0],
                       .in_fd = pipes.in_pipe[1],
                       .piped = {},
                       .deadline = 0};
}

// Writes the input in one call, and closes standard input unless it stays open.
void feed_input(const process_options& options, parent_side& side) {
    if (!options.input.empty()) {
        const ssize_t ignored = write(side.in_fd, options.input.data(), options.input.size());
        (void)ignored;
    }
    if (!options.keep_input_open) {
        close_if_open(side.in_fd);
    }
}

// Waits until `signal_number`, sent to the program, is delivered (or the
// program ended, or the deadline passed).
void wait_until_delivered(const parent_side& side, int signal_number) {
    while (signal_pending(side.pid, signal_number) && !has_ended(side.pid) &&
           std::time(nullptr) <= side.deadline) {
        usleep(1000);
    }
}

// Reads nothing from the filled pipe until the program waits in a write to
// it or ends (a non-blocking program: for a fifth of a second), then does
// what the options say to the waiting program.
void hold_filled_pipe(const process_options& options, parent_side& side, process_result& result) {
    if (options.stdout_nonblocking) {
        usleep(200000);
        return;
    }
    result.blocked = wait_until_waiting(side.pid, SYS_write, 1, "pipe_write", side.deadline);
    if (!result.blocked || options.blocked_action == when_blocked::drain) {
        return;
    }
    // Stopped, the program leaves the write without having written
    // anything; it makes the write again when it goes on, unless a signal
    // handler runs first. Nothing the harness does from here can let the
    // waiting write through.
    kill(side.pid, SIGSTOP);
    int stopped = 0;
    waitpid(side.pid, &stopped, WUNTRACED);
    if (options.blocked_action == when_blocked::close_reader) {
        take_available(side.out_fd, side.piped);
        close_if_open(side.out_fd);
    } else {
        kill(side.pid, SIGINT);
    }
    kill(side.pid, SIGCONT);
    if (options.blocked_action != when_blocked::interrupt_twice) {
        return;
    }
    // Only once the first has been delivered can a second be told from it
    // (two pending are one), and can a wait in a write be a new one.
    wait_until_delivered(side, SIGINT);
    result.blocked_again = wait_until_waiting(side.pid, SYS_write, 1, "pipe_write", side.deadline);
    if (result.blocked_again) {
        kill(side.pid, SIGINT);
        // Read nothing before the program has taken it: a write that finds
        // room as it wakes completes before the signal is delivered.
        wait_until_delivered(side, SIGINT);
    }
}

// Sends SIGINT once the awaited text is out and the program waits for input
// (it may still be on its way to the read when the text arrives).
void interrupt_at_prompt(const process_options& options, parent_side& side) {
    wait_until_waiting(side.pid, SYS_read, 0, "pipe_read", side.deadline);
    kill(side.pid, SIGINT);
    if (options.interrupt_ignored && side.in_fd >= 0) {
        usleep(100000);
        close_if_open(side.in_fd);
    }
}

// Reads standard output and error until both close or the deadline passes,
// interrupting the program when the options ask for it.
void collect_output(const process_options& options, bool out_is_pipe, parent_side& side,
                    process_result& result) {
    bool out_open = side.out_fd >= 0;
    bool err_open = true;
    bool interrupted = false;
    std::vector<char> buffer(1 << 20);
    while (out_open || err_open) {
        pollfd fds[2] = {{out_open ? side.out_fd : -1, POLLIN, 0}, {side.err_fd, POLLIN, 0}};
        const int ready = poll(fds, 2, 200);
        if (std::time(nullptr) > side.deadline) {
            kill(side.pid, SIGKILL);
            result.err += "harness: timed out";
            break;
        }
        if (ready <= 0) {
            continue;
        }
        if (out_open && (fds[0].revents & (POLLIN | POLLHUP)) != 0) {
            const ssize_t n = out_is_pipe ? read(side.out_fd, buffer.data(), buffer.size())
                                          : recv(side.out_fd, buffer.data(), buffer.size(), 0);
            if (n <= 0) {
                out_open = false;
            } else if (out_is_pipe) {
                side.piped.append(buffer.data(), static_cast<std::size_t>(n));
            } else {
                result.writes.emplace_back(buffer.data(), static_cast<std::size_t>(n));
                result.out.append(buffer.data(), static_cast<std::size_t>(n));
            }
        }
        if (err_open && (fds[1].revents & (POLLIN | POLLHUP)) != 0) {
            const ssize_t n = read(side.err_fd, buffer.data(), buffer.size());
            if (n <= 0) {
                err_open = false;
            } else {
                result.err.append(buffer.data(), static_cast<std::size_t>(n));
            }
        }
        if (!interrupted && options.interrupt_when &&
            result.out.find(*options.interrupt_when) != std::string::npos) {
            interrupted = true;
            interrupt_at_prompt(options, side);
        }
    }
}

// Closes the harness's ends and records how the child ended.
void wait_for_end(parent_side& side, process_result& result) {
    close_if_open(side.out_fd);
    close_if_open(side.err_fd);
    close_if_open(side.in_fd);
    int wstatus = 0;
    waitpid(side.pid, &wstatus, 0);
    if (WIFEXITED(wstatus)) {
        result.status = WEXITSTATUS(wstatus);
    } else if (WIFSIGNALED(wstatus)) {
        result.signal = WTERMSIG(wstatus);
    }
}

// Forks; the child sets up its standard handles by `options` and calls
// `in_child`, which must not return. The parent collects what it writes.
process_result run_child(const process_options& options, const std::function<void()>& in_child) {
    process_result result;
    child_pipes pipes;
    if (const char* why = make_pipes(options, pipes)) {
        close_all(pipes);
        result.err = why;
        return result;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        start_child(options, pipes, in_child);
    }
    if (pid < 0) {
        close_all(pipes);
        result.err = "harness: cannot fork";
        return result;
    }
    parent_side side = keep_parent_ends(pid, pipes);
    feed_input(options, side);
    side.deadline = std::time(nullptr) + options.timeout_seconds;
    if (options.stdout_pipe_room && side.out_fd >= 0) {
        hold_filled_pipe(options, side, result);
    }
    collect_output(options, pipes.out_is_pipe, side, result);
    if (pipes.out_is_pipe) {
        result.out =
            side.piped.size() > pipes.filling ? side.piped.substr(pipes.filling) : std::string();
    }
    wait_for_end(side, result);
    return result;
}

} // namespace

process_result run_process(const std::string& path, const std::vector<std::string>& args,
                           const process_options& options) {
    std::vector<std::string> argv_strings{path};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<char*> argv = c_strings(argv_strings);
    std::vector<char*> envp = c_strings(options.env);
    return run_child(options, [&] { execve(path.c_str(), argv.data(), envp.data()); });
}

process_result run_in_child(void (*body)(), const process_options& options) {
    return run_child(options, body);
}

process_result run_script(const std::string& build, const std::vector<std::string>& statements,
                          const std::vector<std::string>& options, const process_options& process) {
    std::vector<std::string> args{"--build", build};
    args.insert(args.end(), options.begin(), options.end());
    for (const std::string& s : statements) {
        args.push_back("-e");
        args.push_back(s);
    }
    return run_process(arithscript_path(), args, process);
}

std::string shown(const std::string& bytes) {
    std::string out;
    for (const unsigned char c : bytes) {
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20 || c >= 0x7F) {
            static constexpr char hex[] = "0123456789ABCDEF";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

} // namespace arith::test_support
