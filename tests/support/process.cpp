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

namespace arith::testing {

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

// Forks; the child sets up its standard handles by `options` and calls
// `in_child`, which must not return. The parent collects what it writes.
process_result run_child(const process_options& options, const std::function<void()>& in_child) {
    process_result result;
    int out_pair[2];
    int err_pipe[2];
    int in_pipe[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, out_pair) != 0 ||
        pipe2(err_pipe, O_CLOEXEC) != 0 || pipe2(in_pipe, O_CLOEXEC) != 0) {
        result.err = "harness: cannot make pipes";
        return result;
    }
    // Standard output as a pipe: filled up to the room the program gets, or
    // with its reading end closed from the start.
    const bool out_is_pipe = options.stdout_pipe_room.has_value() || options.stdout_reader_closed;
    int out_pipe[2] = {-1, -1};
    std::size_t filling = 0;
    if (out_is_pipe) {
        if (pipe2(out_pipe, O_CLOEXEC) != 0) {
            result.err = "harness: cannot make pipes";
            return result;
        }
        if (options.stdout_pipe_room) {
            const int size = fcntl(out_pipe[1], F_SETPIPE_SZ, static_cast<int>(pipe_page));
            if (size <= 0) {
                result.err = "harness: cannot size the pipe";
                return result;
            }
            const auto capacity = static_cast<std::size_t>(size);
            filling =
                *options.stdout_pipe_room < capacity ? capacity - *options.stdout_pipe_room : 0;
            if (!write_all(out_pipe[1], std::string(filling, '#').data(), filling)) {
                result.err = "harness: cannot fill the pipe";
                return result;
            }
        }
        if (options.stdout_reader_closed) {
            close(out_pipe[0]);
            out_pipe[0] = -1;
        }
    }

    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in_pipe[0], 0);
        if (options.stdout_path && *options.stdout_path == "-") {
            close(1);
        } else if (options.stdout_path) {
            const int mode = options.stdout_append ? O_APPEND : O_TRUNC;
            const int fd = open(options.stdout_path->c_str(), O_WRONLY | O_CREAT | mode, 0644);
            dup2(fd, 1);
        } else if (out_is_pipe) {
            dup2(out_pipe[1], 1);
            if (options.stdout_nonblocking) {
                fcntl(1, F_SETFL, fcntl(1, F_GETFL) | O_NONBLOCK);
            }
        } else {
            dup2(out_pair[1], 1);
        }
        dup2(err_pipe[1], 2);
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
    close(out_pair[1]);
    close(err_pipe[1]);
    close(in_pipe[0]);
    int out_fd = out_pair[0];
    if (out_is_pipe) {
        close(out_pair[0]);
        close(out_pipe[1]);
        out_fd = out_pipe[0];
    }
    if (!options.input.empty()) {
        const ssize_t ignored = write(in_pipe[1], options.input.data(), options.input.size());
        (void)ignored;
    }
    int in_fd = in_pipe[1];
    if (!options.keep_input_open) {
        close(in_fd);
        in_fd = -1;
    }

    const std::time_t deadline = std::time(nullptr) + options.timeout_seconds;
    bool out_open = out_fd >= 0;
    std::string piped; // what the pipe gave, the filling included
    // Nothing is read from the filled pipe until the program waits in a
    // write to it or ends.
    if (options.stdout_pipe_room && out_open && options.stdout_nonblocking) {
        usleep(200000);
    } else if (options.stdout_pipe_room && out_open) {
        result.blocked = wait_until_waiting(pid, SYS_write, 1, "pipe_write", deadline);
        if (result.blocked && options.blocked_action != when_blocked::drain) {
            // Stopped, the program leaves the write without having written
            // anything; it makes the write again when it goes on, unless a
            // signal handler runs first. Nothing the harness does from here
            // can let the waiting write through.
            kill(pid, SIGSTOP);
            int stopped = 0;
            waitpid(pid, &stopped, WUNTRACED);
            if (options.blocked_action == when_blocked::interrupt) {
                kill(pid, SIGINT);
            } else {
                take_available(out_fd, piped);
                close(out_fd);
                out_fd = -1;
                out_open = false;
            }
            kill(pid, SIGCONT);
        }
    }

    bool err_open = true;
    bool interrupted = false;
    std::vector<char> buffer(1 << 20);
    while (out_open || err_open) {
        pollfd fds[2] = {{out_open ? out_fd : -1, POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
        const int ready = poll(fds, 2, 200);
        if (std::time(nullptr) > deadline) {
            kill(pid, SIGKILL);
            result.err += "harness: timed out";
            break;
        }
        if (ready <= 0) {
            continue;
        }
        if (out_open && (fds[0].revents & (POLLIN | POLLHUP)) != 0) {
            const ssize_t n = out_is_pipe ? read(out_fd, buffer.data(), buffer.size())
                                          : recv(out_fd, buffer.data(), buffer.size(), 0);
            if (n <= 0) {
                out_open = false;
            } else if (out_is_pipe) {
                piped.append(buffer.data(), static_cast<std::size_t>(n));
            } else {
                result.writes.emplace_back(buffer.data(), static_cast<std::size_t>(n));
                result.out.append(buffer.data(), static_cast<std::size_t>(n));
            }
        }
        if (err_open && (fds[1].revents & (POLLIN | POLLHUP)) != 0) {
            const ssize_t n = read(err_pipe[0], buffer.data(), buffer.size());
            if (n <= 0) {
                err_open = false;
            } else {
                result.err.append(buffer.data(), static_cast<std::size_t>(n));
            }
        }
        if (!interrupted && options.interrupt_when &&
            result.out.find(*options.interrupt_when) != std::string::npos) {
            // The text is out, but the program may still be on its way to
            // the read: the interrupt comes once it waits there.
            interrupted = true;
            wait_until_waiting(pid, SYS_read, 0, "pipe_read", deadline);
            kill(pid, SIGINT);
            if (options.interrupt_ignored && in_fd >= 0) {
                usleep(100000);
                close(in_fd);
                in_fd = -1;
            }
        }
    }
    if (out_is_pipe) {
        result.out = piped.size() > filling ? piped.substr(filling) : std::string();
    }
    if (out_fd >= 0) {
        close(out_fd);
    }
    close(err_pipe[0]);
    if (in_fd >= 0) {
        close(in_fd);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    if (WIFEXITED(wstatus)) {
        result.status = WEXITSTATUS(wstatus);
    } else if (WIFSIGNALED(wstatus)) {
        result.signal = WTERMSIG(wstatus);
    }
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

} // namespace arith::testing
