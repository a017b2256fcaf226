#include "support/process.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace arith::testing {

namespace {

std::vector<char*> c_strings(const std::vector<std::string>& strings) {
    std::vector<char*> out;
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

process_result run_process(const std::string& path, const std::vector<std::string>& args,
                           const process_options& options) {
    process_result result;
    int out_pair[2];
    int err_pipe[2];
    int in_pipe[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, out_pair) != 0 ||
        pipe2(err_pipe, O_CLOEXEC) != 0 || pipe2(in_pipe, O_CLOEXEC) != 0) {
        result.err = "harness: cannot make pipes";
        return result;
    }
    std::vector<std::string> argv_strings{path};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<char*> argv = c_strings(argv_strings);
    std::vector<char*> envp = c_strings(options.env);

    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in_pipe[0], 0);
        if (options.stdout_path && *options.stdout_path == "-") {
            close(1);
        } else if (options.stdout_path) {
            const int fd = open(options.stdout_path->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, 1);
        } else {
            dup2(out_pair[1], 1);
        }
        dup2(err_pipe[1], 2);
        signal(SIGPIPE, SIG_DFL);
        signal(SIGINT, SIG_DFL);
        execve(path.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    close(out_pair[1]);
    close(err_pipe[1]);
    close(in_pipe[0]);
    if (!options.input.empty()) {
        const ssize_t ignored = write(in_pipe[1], options.input.data(), options.input.size());
        (void)ignored;
    }
    int in_fd = in_pipe[1];
    if (!options.keep_input_open) {
        close(in_fd);
        in_fd = -1;
    }

    bool out_open = true;
    bool err_open = true;
    bool interrupted = false;
    const std::time_t deadline = std::time(nullptr) + options.timeout_seconds;
    std::vector<char> buffer(1 << 20);
    while (out_open || err_open) {
        pollfd fds[2] = {{out_pair[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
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
            const ssize_t n = recv(out_pair[0], buffer.data(), buffer.size(), 0);
            if (n <= 0) {
                out_open = false;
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
            interrupted = true;
            kill(pid, SIGINT);
        }
    }
    close(out_pair[0]);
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
