// Every one of the 2^32 Real patterns through the paths that turn a Real into
// bytes, one digest per path, compared with the committed digests: a change
// that alters the bytes of one pattern in four billion shows here, with the
// path and the slice of patterns where it lies.
//
//   arith_every_real_digest [--paths all|numbers|items] [--workers N]
//                           [--share I/P] [--check FILE] [--slice-digests]
//                           [--values HEX,HEX,...] [N]
//   arith_every_real_digest --show PATH SLICE [--values HEX,HEX,...]
//
// The number paths (number_paths.hpp), computed on threads: the decimal
// conversion of both builds, and the software product, quotient by an
// integer and sum. The item paths: the self-test's two output statements,
// the F item under "(1x,f8.3)" and the list-directed item, in both builds,
// one statement per pattern; their digest takes every byte the statements
// hand the host, write by write with each write's length, and the end of
// each statement (item_statements.hpp has the layout). Those statements use
// the process's one console, so they run in forked worker processes
// (forked_workers.hpp), each on fresh consoles of its own, a fresh one for
// each slice: its first statement is the run's first output, like the
// self-test's formatted statement, and every later one comes after a record,
// like its list-directed one.
//
// The patterns go in the fixed slices of slices.hpp, whatever the number of
// threads and workers. A slice's digest is the FNV-1a digest of what its
// patterns take, in order; a path's digest is the FNV-1a digest of its
// slices' digests, in order, 8 bytes each, the least significant first.
//
// --paths runs the five number paths or the four item paths alone; --workers
// (or a bare N) sets the threads and workers, by default one per core;
// --share runs share I of P of the slices (slices.hpp), the path lines then
// being the digests of that share alone; --check compares each slice run
// with the committed digests of FILE (reference_digests.hpp) and ends with
// status 1, naming the path and its first slice that differs, when one does;
// --slice-digests prints each slice's line after the path lines: the whole
// output of a whole run is the committed file. --values runs only the
// patterns listed, in that order, as the one slice of every path chosen.
// --show prints what PATH (a name as printed) takes of each pattern of the
// slice (three hex digits, as printed), one line per pattern: run by two
// builds, the listings differ at the pattern that moved.
//
// No Real pattern ends the run in these statements: the edit list is always
// the same, and the only failure left, a console write that fails, never
// happens on the sink. Should one come to end the run all the same, its exit
// status goes into the digest and the slice goes on, in a new worker, on a
// fresh console; the count of such statements goes to standard error.
//
// It is built by the test preset, whose build is optimised (RelWithDebInfo
// with link-time optimisation), as build-test/tests/arith_every_real_digest,
// and run against the committed digests by
// `ctest -L exhaustive` (not by the default run).
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "fnv_digest.hpp"
#include "forked_workers.hpp"
#include "item_statements.hpp"
#include "number_paths.hpp"
#include "reference_digests.hpp"
#include "shown_bytes.hpp"
#include "slices.hpp"

namespace {

using namespace arith::exhaustive;

// The paths in the order of their lines: the number paths, then the items.
const char* path_name(unsigned path) {
    return path < number_path_count ? number_path_names[path]
                                    : item_paths[path - number_path_count].name;
}

struct options {
    bool numbers = true;
    bool items = true;
    unsigned workers = 0;
    bool listed = false;
    std::vector<std::uint32_t> values;
    slice_share share;
    const char* check = nullptr;
    bool slice_digests = false;
    bool show = false;
    unsigned show_path = 0;
    unsigned show_slice = 0;
};

// Set before the workers are forked; each has its copy.
options chosen;
std::vector<unsigned> run_slices;

slice_patterns patterns_of(unsigned slice) {
    return chosen.listed ? slice_patterns{chosen.values.data(), 0, chosen.values.size()}
                         : slice_patterns{nullptr, first_of_slice(slice), slice_size};
}

// Slice index i of run_slices, of every path: digests[i * all_path_count + path].
void run_number_paths(std::vector<std::uint64_t>& digests) {
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < chosen.workers; ++t) {
        threads.emplace_back([&next, &digests] {
            for (std::size_t i = next++; i < run_slices.size(); i = next++) {
                fnv_digest d[number_path_count];
                digest_number_paths(patterns_of(run_slices[i]), d);
                for (unsigned path = 0; path < number_path_count; ++path) {
                    digests[i * all_path_count + path] = d[path].state;
                }
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
}

// Unit u is slice index u % slices of item path u / slices.
void run_item_unit(std::uint32_t unit, std::uint64_t start, fnv_digest& d) {
    const auto slices = static_cast<std::uint32_t>(run_slices.size());
    digest_item_statements(item_paths[unit / slices], patterns_of(run_slices[unit % slices]), start,
                           d, hand_over_unit);
}

bool run_item_paths(std::vector<std::uint64_t>& digests) {
    const std::size_t slices = run_slices.size();
    std::vector<std::uint64_t> states(slices * item_path_count, 0);
    const worker_totals totals = run_units_in_workers(static_cast<std::uint32_t>(states.size()),
                                                      chosen.workers, run_item_unit, states.data());
    if (totals.hand_overs != 0) {
        std::fprintf(stderr, "%llu item statements ended the run; each slice went on\n",
                     static_cast<unsigned long long>(totals.hand_overs));
    }
    for (std::size_t u = 0; u < states.size(); ++u) {
        digests[(u % slices) * all_path_count + number_path_count + u / slices] = states[u];
    }
    return totals.ok;
}

// --show of an item path: the pattern, then what each write takes, then the
// statement's end, one line per pattern.
slice_patterns shown;
std::uint64_t shown_next = 0;
bool line_begun = false;

void trace_statement(unsigned tag, const void* bytes, std::size_t count) {
    if (!line_begun) {
        std::printf("%08X", static_cast<unsigned>(shown[shown_next]));
        line_begun = true;
    }
    if (tag == '.' || tag == 'X') {
        if (tag == 'X') {
            const auto* b = static_cast<const unsigned char*>(bytes);
            std::printf(" X %d", static_cast<int>(static_cast<std::uint32_t>(
                                     b[0] | b[1] << 8 | b[2] << 16 | std::uint32_t{b[3]} << 24)));
        } else {
            std::fputs(" .", stdout);
        }
        std::fputc('\n', stdout);
        line_begun = false;
        ++shown_next;
        // The run may end here, and the worker with it.
        std::fflush(stdout);
        return;
    }
    std::printf(" %c", static_cast<char>(tag));
    print_quoted(stdout, bytes, count);
}

void show_item_unit(std::uint32_t /*unit*/, std::uint64_t start, fnv_digest& d) {
    shown_next = start;
    trace_item_statements(trace_statement);
    digest_item_statements(item_paths[chosen.show_path - number_path_count], shown, start, d,
                           hand_over_unit);
    std::fflush(stdout);
}

int show() {
    shown = patterns_of(chosen.show_slice);
    if (chosen.show_path < number_path_count) {
        show_number_path(chosen.show_path, shown, stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    std::uint64_t state = 0;
    return run_units_in_workers(1, 1, show_item_unit, &state).ok ? 0 : 1;
}

std::uint64_t combined(const std::vector<std::uint64_t>& digests, unsigned path) {
    fnv_digest all;
    for (std::size_t i = 0; i < run_slices.size(); ++i) {
        all.add(digests[i * all_path_count + path], 8);
    }
    return all.state;
}

// Each path run against the reference, slice by slice, and as a whole when
// every slice ran; true when all are the same.
bool check(const std::vector<std::uint64_t>& digests, const bool* run,
           const reference_digests& reference) {
    bool same = true;
    for (unsigned path = 0; path < all_path_count; ++path) {
        if (!run[path]) {
            continue;
        }
        std::size_t differing = 0;
        std::size_t first = 0;
        for (std::size_t i = 0; i < run_slices.size(); ++i) {
            const std::uint64_t expected =
                reference.slice[std::size_t{run_slices[i]} * all_path_count + path];
            if (digests[i * all_path_count + path] != expected) {
                first = differing++ == 0 ? i : first;
            }
        }
        const bool whole = run_slices.size() == slice_count;
        if (differing != 0) {
            const unsigned s = run_slices[first];
            std::fprintf(stderr,
                         "DIFFERS  %s: %zu of %zu slices, the first slice %03X (patterns %08X to "
                         "%08X); its patterns and bytes: arith_every_real_digest --show \"%s\" "
                         "%03X\n",
                         path_name(path), differing, run_slices.size(), s,
                         static_cast<unsigned>(first_of_slice(s)),
                         static_cast<unsigned>(first_of_slice(s) + (slice_size - 1)),
                         path_name(path), s);
            same = false;
        } else if (whole && combined(digests, path) != reference.path[path]) {
            std::fprintf(stderr, "DIFFERS  %s: as a whole, yet in no slice\n", path_name(path));
            same = false;
        }
    }
    return same;
}

bool parse_values(const char* text, std::vector<std::uint32_t>& values) {
    for (;;) {
        char* end = nullptr;
        errno = 0;
        const unsigned long long v = std::strtoull(text, &end, 16);
        if (end == text || errno != 0 || v > 0xFFFFFFFFull || *text == '-' || *text == '+' ||
            *text == ' ') {
            return false;
        }
        values.push_back(static_cast<std::uint32_t>(v));
        if (*end == '\0') {
            return true;
        }
        if (*end != ',') {
            return false;
        }
        text = end + 1;
    }
}

bool parse_number(const char* text, int base, unsigned long lowest, unsigned long highest,
                  unsigned& number) {
    char* end = nullptr;
    errno = 0;
    const unsigned long v = std::strtoul(text, &end, base);
    if (end == text || *end != '\0' || errno != 0 || v < lowest || v > highest || *text == '-' ||
        *text == '+' || *text == ' ') {
        return false;
    }
    number = static_cast<unsigned>(v);
    return true;
}

// I/P: P a power of two up to the slice count, I below it.
bool parse_share(const std::string& text, slice_share& share) {
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos ||
        !parse_number(text.substr(0, slash).c_str(), 10, 0, slice_count - 1, share.index) ||
        !parse_number(text.substr(slash + 1).c_str(), 10, 1, slice_count, share.parts)) {
        return false;
    }
    return (share.parts & (share.parts - 1)) == 0 && share.index < share.parts;
}

bool parse_path(const std::string& name, unsigned& path) {
    for (path = 0; path < all_path_count; ++path) {
        if (name == path_name(path)) {
            return true;
        }
    }
    return false;
}

bool parse(int argc, char** argv, options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool has_value = i + 1 < argc;
        if (a == "--paths" && has_value) {
            const std::string v = argv[++i];
            if (v == "all") {
                o.numbers = o.items = true;
            } else if (v == "numbers") {
                o.numbers = true;
                o.items = false;
            } else if (v == "items") {
                o.numbers = false;
                o.items = true;
            } else {
                return false;
            }
        } else if (a == "--workers" && has_value) {
            if (!parse_number(argv[++i], 10, 1, 4096, o.workers)) {
                return false;
            }
        } else if (a == "--values" && has_value) {
            o.listed = true;
            if (!parse_values(argv[++i], o.values)) {
                return false;
            }
        } else if (a == "--share" && has_value) {
            if (!parse_share(argv[++i], o.share)) {
                return false;
            }
        } else if (a == "--check" && has_value) {
            o.check = argv[++i];
        } else if (a == "--slice-digests") {
            o.slice_digests = true;
        } else if (a == "--show" && i + 2 < argc) {
            o.show = true;
            if (!parse_path(argv[++i], o.show_path) ||
                !parse_number(argv[++i], 16, 0, slice_count - 1, o.show_slice) ||
                std::strlen(argv[i]) != 3) {
                return false;
            }
        } else if (!parse_number(argv[i], 10, 1, 4096, o.workers)) {
            return false;
        }
    }
    if (o.workers == 0) {
        o.workers = std::thread::hardware_concurrency();
        o.workers = o.workers == 0 ? 1 : o.workers;
    }
    // A listed run has no slices to compare, and a shown path is the whole
    // run.
    return !(o.listed && (o.check != nullptr || o.share.parts != 1)) &&
           !(o.show && (o.check != nullptr || o.share.parts != 1 || o.slice_digests));
}

} // namespace

int main(int argc, char** argv) {
    if (!parse(argc, argv, chosen)) {
        std::fprintf(stderr,
                     "usage: arith_every_real_digest [--paths all|numbers|items] [--workers N]\n"
                     "         [--share I/P] [--check FILE] [--slice-digests]\n"
                     "         [--values HEX,HEX,...] [N]\n"
                     "       arith_every_real_digest --show PATH SLICE [--values HEX,HEX,...]\n");
        return 2;
    }
    if (chosen.show) {
        return show();
    }
    reference_digests reference;
    const char* names[all_path_count];
    for (unsigned path = 0; path < all_path_count; ++path) {
        names[path] = path_name(path);
    }
    if (chosen.check != nullptr && !read_reference_digests(chosen.check, names, reference)) {
        return 2;
    }
    run_slices = chosen.listed ? std::vector<unsigned>{0} : slices_of(chosen.share);
    bool run[all_path_count];
    for (unsigned path = 0; path < all_path_count; ++path) {
        run[path] = path < number_path_count ? chosen.numbers : chosen.items;
    }
    std::vector<std::uint64_t> digests(run_slices.size() * all_path_count, 0);
    // The item paths first: the workers are forked before any thread starts.
    if (chosen.items && !run_item_paths(digests)) {
        return 1;
    }
    if (chosen.numbers) {
        run_number_paths(digests);
    }
    if (chosen.slice_digests) {
        std::printf("# Each path's digest, then each slice's digests in the paths' order: the\n"
                    "# output of arith_every_real_digest --slice-digests.\n");
    }
    if (chosen.share.parts != 1) {
        std::printf("# share %u of %u: %zu of %u slices\n", chosen.share.index, chosen.share.parts,
                    run_slices.size(), slice_count);
    }
    for (unsigned path = 0; path < all_path_count; ++path) {
        if (run[path]) {
            std::printf("%-22s %016llX\n", path_name(path),
                        static_cast<unsigned long long>(combined(digests, path)));
        }
    }
    if (chosen.slice_digests) {
        for (std::size_t i = 0; i < run_slices.size(); ++i) {
            print_slice_line(stdout, run_slices[i], &digests[i * all_path_count], run);
        }
    }
    if (chosen.check != nullptr) {
        if (!check(digests, run, reference)) {
            return 1;
        }
        std::printf("the same as %s in each of the %zu slices run\n", chosen.check,
                    run_slices.size());
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
