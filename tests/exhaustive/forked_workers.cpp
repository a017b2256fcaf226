/*
 * Deals units out to forked processes and gathers their digest states over one pipe per process.
 * The parent polls the read ends, joins the bytes into whole messages and checks that each names
 * the unit its worker should be at; end of file on a pipe is the cue to reap the process. A
 * process that handed its unit over is replaced by a new fork, which goes on from the saved item
 * and digest state. The first failure ends the workers still open and leaves the totals not ok.
 */
#include "forked_workers.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace arith::exhaustive {

namespace {

// The fixed 32-bit type puts the two 8-byte fields of a message at offsets 8 and 16, so it is 24
// bytes with no padding between.
enum class message_kind : std::uint32_t { unit_done = 1, unit_handed_over = 2 };

// What a worker sends: far below the size a pipe writes in one piece, so a
// message never mixes with another.
struct message {
    std::uint32_t unit;
    message_kind kind;
    std::uint64_t next;  // handed over: the item the unit goes on at
    std::uint64_t state; // the unit's digest, whole or so far
};

// In a worker: where its messages go, and the unit it is running.
int report_fd = -1;
// Set by work() before each body call, so that hand_over_unit can name the unit without being told
// it.
std::uint32_t running_unit = 0;

// Goes on after a short or interrupted write until the whole message is out. When the pipe fails
// there is nobody to tell, so the process ends with status 3, which after_end reports.
void send(const message& m) {
    const auto* p = reinterpret_cast<const char*>(&m);
    std::size_t left = sizeof m;
    while (left > 0) {
        const ssize_t n = ::write(report_fd, p, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            ::_exit(3);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

struct resume_point {
    std::uint64_t next = 0;
    fnv_digest so_far;
};

// Only the unit at `from` takes up the resume point. With units 1, 5, 9, `from` 1 and `next` 40,
// unit 5 goes on at item 40 with its saved digest, and unit 9 starts at item 0 with a fresh one.
[[noreturn]] void work(const std::vector<std::uint32_t>& units, std::size_t from,
                       const resume_point& resume, unit_body body) {
    for (std::size_t i = from; i < units.size(); ++i) {
        running_unit = units[i];
        fnv_digest d = i == from ? resume.so_far : fnv_digest{};
        body(running_unit, i == from ? resume.next : 0, d);
        send({running_unit, message_kind::unit_done, 0, d.state});
    }
    ::_exit(0);
}

struct worker {
    pid_t pid = -1;
    int fd = -1;
    std::vector<std::uint32_t> units;
    // Also the index in `units` of the one under way, where a new process begins.
    std::size_t done = 0; // units finished, in order
    bool handed_over = false;
    resume_point resume;
    std::vector<char> pending; // the start of a message not yet whole
};

bool start(worker& w, unit_body body) {
    int fds[2];
    if (::pipe(fds) != 0) {
        std::perror("pipe");
        return false;
    }
    // Empties the stdio buffers first: the child would otherwise inherit unwritten text and could
    // print it a second time.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        std::perror("fork");
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    // The child keeps the write end and the parent the read end. Were the parent's copy of the
    // write end left open, its read would never give the end of file that tells of the child's
    // end.
    if (pid == 0) {
        ::close(fds[0]);
        report_fd = fds[1];
        work(w.units, w.done, w.resume, body);
    }
    ::close(fds[1]);
    w.pid = pid;
    w.fd = fds[0];
    // `done` and `resume` stay, as the child works from its copy of them; the flag is cleared so
    // that the new process needs a hand-over message of its own.
    w.handed_over = false;
    w.pending.clear();
    return true;
}

// An `fd` of -1 marks a worker never started or already reaped, whose pid must not be signalled.
void end_workers(std::vector<worker>& workers) {
    for (worker& w : workers) {
        if (w.fd >= 0) {
            ::kill(w.pid, SIGKILL);
            ::close(w.fd);
            w.fd = -1;
            int status = 0;
            (void)::waitpid(w.pid, &status, 0);
        }
    }
}

// Takes the whole messages of what the worker sent so far.
bool take_messages(worker& w, std::uint64_t* states) {
    // A read may end inside a message: of 60 bytes, two messages (48) are taken and 12 stay
    // pending for the next read.
    std::size_t used = 0;
    while (w.pending.size() - used >= sizeof(message)) {
        message m;
        std::memcpy(&m, w.pending.data() + used, sizeof m);
        used += sizeof m;
        // Messages must follow the order of `units`. This also keeps `m.unit` a valid index into
        // `states`.
        if (w.done >= w.units.size() || m.unit != w.units[w.done]) {
            std::fprintf(stderr, "a worker sent a message of unit %u out of turn\n",
                         static_cast<unsigned>(m.unit));
            return false;
        }
        if (m.kind == message_kind::unit_done) {
            states[m.unit] = m.state;
            ++w.done;
            w.resume = resume_point{};
        } else if (m.kind == message_kind::unit_handed_over) {
            // `done` is not advanced, so the next process starts at this same unit.
            w.resume = resume_point{m.next, fnv_digest{m.state}};
            w.handed_over = true;
        } else {
            std::fprintf(stderr, "a worker sent a message of no known kind\n");
            return false;
        }
    }
    w.pending.erase(w.pending.begin(), w.pending.begin() + static_cast<std::ptrdiff_t>(used));
    return true;
}

// The worker's pipe is closed: it has ended. Goes on with a new one where it
// handed a unit over; false when it ended otherwise with units left.
bool after_end(worker& w, unit_body body, worker_totals& totals) {
    ::close(w.fd);
    w.fd = -1;
    int status = 0;
    while (::waitpid(w.pid, &status, 0) < 0) {
        if (errno != EINTR) {
            std::perror("waitpid");
            return false;
        }
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        if (WIFSIGNALED(status)) {
            std::fprintf(stderr, "a worker was ended by signal %d", WTERMSIG(status));
        } else {
            std::fprintf(stderr, "a worker ended with status %d", WEXITSTATUS(status));
        }
        if (w.done < w.units.size()) {
            std::fprintf(stderr, " in unit %u\n", static_cast<unsigned>(w.units[w.done]));
        } else {
            std::fprintf(stderr, " after its units\n");
        }
        return false;
    }
    if (w.done == w.units.size()) {
        return true;
    }
    // Status 0 with units left counts only after a hand-over message, and leftover bytes mean that
    // a message was cut off.
    if (!w.handed_over || !w.pending.empty()) {
        std::fprintf(stderr, "a worker ended in unit %u without handing it over\n",
                     static_cast<unsigned>(w.units[w.done]));
        return false;
    }
    ++totals.hand_overs;
    return start(w, body);
}

} // namespace

void hand_over_unit(std::uint64_t next, const fnv_digest& so_far) {
    send({running_unit, message_kind::unit_handed_over, next, so_far.state});
    ::_exit(0);
}

worker_totals run_units_in_workers(std::uint32_t count, unsigned workers, unit_body body,
                                   std::uint64_t* states) {
    worker_totals totals;
    const unsigned n = workers == 0 ? 1 : (workers < count ? workers : count);
    std::vector<worker> pool(n);
    for (std::uint32_t u = 0; u < count; ++u) {
        // With 10 units and 4 workers, worker 1 gets units 1, 5 and 9.
        pool[u % n].units.push_back(u);
    }
    for (worker& w : pool) {
        if (!start(w, body)) {
            end_workers(pool);
            return totals;
        }
    }
    std::vector<pollfd> polled;
    std::vector<worker*> polled_worker;
    for (;;) {
        // Built anew each round, since a replaced worker has a new descriptor and a finished one
        // has none. The pointers stay good because `pool` is never resized.
        polled.clear();
        polled_worker.clear();
        for (worker& w : pool) {
            if (w.fd >= 0) {
                polled.push_back({w.fd, POLLIN, 0});
                polled_worker.push_back(&w);
            }
        }
        if (polled.empty()) {
            break;
        }
        if (::poll(polled.data(), polled.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            std::perror("poll");
            end_workers(pool);
            return totals;
        }
        for (std::size_t i = 0; i < polled.size(); ++i) {
            // Not tested for POLLIN alone: a closed pipe may show only as a hang-up, which the
            // read below turns into 0 bytes.
            if (polled[i].revents == 0) {
                continue;
            }
            worker& w = *polled_worker[i];
            char bytes[4096];
            const ssize_t got = ::read(w.fd, bytes, sizeof bytes);
            bool fine = true;
            if (got > 0) {
                w.pending.insert(w.pending.end(), bytes, bytes + got);
                fine = take_messages(w, states);
            } else if (got == 0) {
                fine = after_end(w, body, totals);
            } else if (errno != EINTR) {
                std::perror("read");
                fine = false;
            }
            if (!fine) {
                end_workers(pool);
                return totals;
            }
        }
    }
    // Reached only when each pipe has closed after a good end; with no units and an empty pool, at
    // once.
    totals.ok = true;
    return totals;
}

} // namespace arith::exhaustive
