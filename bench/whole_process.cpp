/*
 * Times five programs on up to three kinds of standard output and turns the medians into summary
 * rows. The outputs are compared once through a pipe before any timing, so that a ratio is between
 * programs that write the same bytes. For each sink, every program is warmed up, then run in
 * rotation, with the sink emptied after each run; the samples live in the shared program array and
 * are cleared for the next sink. A terminal that cannot be opened leaves its ratios marked as not
 * run, which become negative figures in the rows.
 */
#include "whole_process.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace arith::bench {

namespace {

// These index the program array, so the initialiser in time_whole_process must keep this order;
// count stays last, as the array size.
enum program_index : std::size_t { arithtest, arithtest2, minimal, minimal2, bytewise, count };

struct program {
    const char* label;
    std::string path;
    std::vector<double> micros;
};

struct sink {
    const char* name;
    int write_fd; // the child's standard output
    int drain_fd; // read after each run, or -1
};

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "whole process: %s: %s\n", what, std::strerror(errno));
    std::exit(1);
}

double now_micros() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// Reads until a read gives nothing. The descriptor must be non-blocking: this process keeps the
// write end open, so an emptied pipe never reports its end and a blocking read would hang.
std::string drain(int fd) {
    std::string bytes;
    if (fd < 0) {
        return bytes;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            return bytes;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

// Runs the program once with standard output on `out`; the time from the
// spawn to the end of the wait, in microseconds.
double run_once(const std::string& path, const sink& out) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate gives the child a descriptor 1 without close-on-exec, while the originals,
    // opened with it, close when the program starts.
    posix_spawn_file_actions_adddup2(&actions, out.write_fd, 1);
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    char* envp[] = {nullptr}; // the same empty environment for every program
    const double start = now_micros();
    pid_t pid = 0;
    if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp) != 0) {
        fail(path.c_str());
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            fail("waitpid");
        }
    }
    const double elapsed = now_micros() - start;
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "whole process: %s did not exit with 0\n", path.c_str());
        std::exit(1);
    }
    return elapsed;
}

sink open_pipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        fail("pipe");
    }
    // Only the read end is non-blocking. It is drained after the child exits, so a run's output
    // must fit in the pipe's buffer or the child would block for good.
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    return {"pipe", fds[1], fds[0]};
}

sink open_null() {
    const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        fail("/dev/null");
    }
    return {"/dev/null", fd, -1};
}

// A pseudo-terminal in raw mode: the bytes arrive unchanged, but every write
// goes through the terminal layer as it would on a console.
bool open_terminal(sink& out) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        return false;
    }
    const char* name = ptsname(master);
    const int slave = name == nullptr ? -1 : ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) {
        return false;
    }
    // Raw mode turns off output processing, so an LF is not expanded to CR LF on its way to the
    // master.
    termios mode{};
    tcgetattr(slave, &mode);
    cfmakeraw(&mode);
    tcsetattr(slave, TCSANOW, &mode);
    fcntl(master, F_SETFL, O_NONBLOCK);
    out = {"terminal", slave, master};
    return true;
}

// Takes a copy, so sorting leaves the caller's order alone, and needs at least one sample. An even
// count averages the middle two: 1, 2, 3, 10 gives 2.5.
double median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    return n % 2 == 1 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

// Every program must write exactly the bytes of its floor.
void check_bytes(std::array<program, count>& programs) {
    sink out = open_pipe();
    std::array<std::string, count> bytes;
    for (std::size_t i = 0; i < count; ++i) {
        run_once(programs[i].path, out);
        bytes[i] = drain(out.drain_fd);
    }
    const std::pair<std::size_t, std::size_t> same[] = {
        {arithtest, minimal}, {arithtest2, minimal2}, {bytewise, minimal2}};
    for (const auto& [a, b] : same) {
        // Two empty outputs would compare equal, so an empty one is refused as well.
        if (bytes[a] != bytes[b] || bytes[a].empty()) {
            std::fprintf(stderr, "whole process: %s and %s write different bytes\n",
                         programs[a].label, programs[b].label);
            std::exit(1);
        }
    }
    close(out.write_fd);
    close(out.drain_fd);
}

void time_programs(std::array<program, count>& programs, const sink& out, int runs) {
    constexpr int warmup = 50;
    for (program& p : programs) {
        // The samples of the previous sink must go, or the medians would mix sinks.
        p.micros.clear();
        for (int r = 0; r < warmup; ++r) {
            run_once(p.path, out);
            drain(out.drain_fd);
        }
    }
    for (int r = 0; r < runs; ++r) {
        for (std::size_t step = 0; step < count; ++step) {
            // The start moves on by one each round: round 1 runs programs 1, 2, 3, 4, 0, so over
            // five rounds each takes every place once.
            program& p = programs[(step + static_cast<std::size_t>(r)) % count];
            p.micros.push_back(run_once(p.path, out));
            // Emptied outside the timed span, so that output does not pile up until a write
            // blocks.
            drain(out.drain_fd);
        }
    }
}

} // namespace

whole_process_ratios time_whole_process(const whole_process_programs& paths, int runs) {
    std::array<program, count> programs{{
        {"arithtest", paths.arithtest, {}},
        {"arithtest2", paths.arithtest2, {}},
        {"minimal C", paths.minimal, {}},
        {"minimal C (arithtest2 bytes)", paths.minimal2, {}},
        {"arithtest2, one write per byte", paths.bytewise, {}},
    }};
    check_bytes(programs);

    // Zeroed, so a skipped terminal keeps ran false.
    whole_process_ratios ratios{};
    // Same order as the sinks below: one index picks both.
    sink_ratios* const results[] = {&ratios.null_device, &ratios.pipe, &ratios.terminal};
    sink sinks[3] = {open_null(), open_pipe(), {}};
    const bool terminal = open_terminal(sinks[2]);
    for (std::size_t which = 0; which < 3; ++which) {
        if (which == 2 && !terminal) {
            continue;
        }
        time_programs(programs, sinks[which], runs);
        std::array<double, count> m{};
        for (std::size_t i = 0; i < count; ++i) {
            m[i] = median(programs[i].micros);
        }
        *results[which] = sink_ratios{.ran = true,
                                      .arithtest = m[arithtest] / m[minimal],
                                      .arithtest2 = m[arithtest2] / m[minimal2],
                                      .bytewise = m[bytewise] / m[arithtest2]};
    }
    return ratios;
}

void add_whole_process_rows(std::vector<summary_row>& rows, const whole_process_ratios& ratios) {
    const auto both = [](const sink_ratios& sink, double& a, double& b) {
        a = sink.ran ? sink.arithtest : -1;
        b = sink.ran ? sink.arithtest2 : -1;
    };
    summary_row null_row{"whole process / minimal C, output to /dev/null", 0, 0, 1.05};
    summary_row pipe_row{"whole process / minimal C, output to a pipe", 0, 0, 0};
    summary_row terminal_row{"whole process / minimal C, output to a terminal", 0, 0, 0};
    both(ratios.null_device, null_row.arithtest, null_row.arithtest2);
    both(ratios.pipe, pipe_row.arithtest, pipe_row.arithtest2);
    both(ratios.terminal, terminal_row.arithtest, terminal_row.arithtest2);
    rows.push_back(null_row);
    rows.push_back(pipe_row);
    rows.push_back(terminal_row);
    // The first figure is always absent; without a terminal both are, and the row counts as
    // missing.
    rows.push_back({"one write call per byte / as built, to a terminal", -1,
                    ratios.terminal.ran ? ratios.terminal.bytewise : -1, 0});
}

} // namespace arith::bench
