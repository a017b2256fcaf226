// The whole-process figure: each program started, run to its exit and waited
// for, many times, with the programs interleaved so that they share the
// machine's slow and fast moments. A program's figure is the median of its
// runs; the summary divides it by the median of the static C program that
// writes the same bytes with one write call.
//
// Standard output goes, in turn, to /dev/null (the floor of a write), to a
// pipe and to a pseudo-terminal in raw mode (what a console user has).
//
// Usage: process_timer [--runs N] ARITHTEST ARITHTEST2 MINIMAL MINIMAL2 BYTEWISE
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

namespace {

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
    std::fprintf(stderr, "process_timer: %s: %s\n", what, std::strerror(errno));
    std::exit(1);
}

double now_micros() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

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
        std::fprintf(stderr, "process_timer: %s did not exit with 0\n", path.c_str());
        std::exit(1);
    }
    return elapsed;
}

sink open_pipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        fail("pipe");
    }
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
    termios mode{};
    tcgetattr(slave, &mode);
    cfmakeraw(&mode);
    tcsetattr(slave, TCSANOW, &mode);
    fcntl(master, F_SETFL, O_NONBLOCK);
    out = {"terminal", slave, master};
    return true;
}

double median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    return n % 2 == 1 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

// Every program must write exactly the bytes of its floor. Gives the number
// of bytes arithtest2 writes.
std::size_t check_bytes(std::array<program, count>& programs) {
    sink out = open_pipe();
    std::array<std::string, count> bytes;
    for (std::size_t i = 0; i < count; ++i) {
        run_once(programs[i].path, out);
        bytes[i] = drain(out.drain_fd);
    }
    const std::pair<std::size_t, std::size_t> same[] = {
        {arithtest, minimal}, {arithtest2, minimal2}, {bytewise, minimal2}};
    for (const auto& [a, b] : same) {
        if (bytes[a] != bytes[b] || bytes[a].empty()) {
            std::fprintf(stderr, "process_timer: %s and %s write different bytes\n",
                         programs[a].label, programs[b].label);
            std::exit(1);
        }
    }
    close(out.write_fd);
    close(out.drain_fd);
    return bytes[arithtest2].size();
}

void time_programs(std::array<program, count>& programs, const sink& out, int runs) {
    constexpr int warmup = 50;
    for (program& p : programs) {
        p.micros.clear();
        for (int r = 0; r < warmup; ++r) {
            run_once(p.path, out);
            drain(out.drain_fd);
        }
    }
    for (int r = 0; r < runs; ++r) {
        for (std::size_t step = 0; step < count; ++step) {
            program& p = programs[(step + static_cast<std::size_t>(r)) % count];
            p.micros.push_back(run_once(p.path, out));
            drain(out.drain_fd);
        }
    }
}

void print_row(const char* sink_name, const char* label, double item, double floor, double target) {
    const double ratio = item / floor;
    char verdict[24] = "";
    if (target > 0) {
        std::snprintf(verdict, sizeof verdict, "<=%g %s", target,
                      ratio <= target ? "met" : "not met");
    }
    std::printf("%-10s %-38s %9.1f %9.1f %7.2f  %s\n", sink_name, label, item, floor, ratio,
                verdict);
}

} // namespace

int main(int argc, char** argv) {
    int runs = 1000;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--runs") == 0) {
        runs = std::atoi(argv[2]);
        first = 3;
    }
    if (argc - first != static_cast<int>(count) || runs < 1) {
        std::fprintf(stderr, "usage: process_timer [--runs N] ARITHTEST ARITHTEST2 MINIMAL "
                             "MINIMAL2 BYTEWISE\n");
        return 2;
    }
    std::array<program, count> programs{{
        {"arithtest", argv[first + 0], {}},
        {"arithtest2", argv[first + 1], {}},
        {"minimal C", argv[first + 2], {}},
        {"minimal C (arithtest2 bytes)", argv[first + 3], {}},
        {"arithtest2, one write per byte", argv[first + 4], {}},
    }};
    const std::size_t bytes = check_bytes(programs);

    std::vector<sink> sinks{open_null(), open_pipe()};
    sink terminal{};
    if (open_terminal(terminal)) {
        sinks.push_back(terminal);
    }

    std::printf("Whole process, median of %d runs each, programs interleaved:\n", runs);
    std::printf("%-10s %-38s %9s %9s %7s %8s\n", "stdout", "program / reference", "median us",
                "ref us", "ratio", "target");
    for (const sink& out : sinks) {
        time_programs(programs, out, runs);
        std::array<double, count> m{};
        for (std::size_t i = 0; i < count; ++i) {
            m[i] = median(programs[i].micros);
        }
        // Into /dev/null the write itself costs next to nothing, so the
        // figure is the start-up, the self-test and the exit against the
        // floor's; elsewhere the terminal or pipe layer adds the same to both.
        const bool null_sink = &out == &sinks.front();
        print_row(out.name, "arithtest / minimal C", m[arithtest], m[minimal],
                  null_sink ? 1.05 : 1.2);
        print_row(out.name, "arithtest2 / minimal C", m[arithtest2], m[minimal2],
                  null_sink ? 1.05 : 0);
        print_row(out.name, "arithtest2 per byte / arithtest2", m[bytewise], m[arithtest2], 0);
        std::printf("%-10s   one write per byte: %+.1f us per run, %+.0f ns per byte\n", out.name,
                    m[bytewise] - m[arithtest2],
                    (m[bytewise] - m[arithtest2]) * 1e3 / static_cast<double>(bytes));
    }
    return 0;
}
