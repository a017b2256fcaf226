// Every one of the 2^32 Real patterns through the paths that turn a Real into
// bytes, one digest per path; two builds that print the same lines computed
// the same bytes for every pattern. Made to show that a change of speed, or
// of the 128-bit integer in use (the compiler's, or the portable pair that
// ARITH_PORTABLE_UINT128 forces), changed no result.
//
//   arith_every_real_digest [--paths all|numbers|items] [--workers N]
//                           [--values HEX,HEX,...] [N]
//
// The number paths, computed on threads: the decimal conversion of both
// builds (each its own method), and the software product, quotient by an
// integer and sum. The item paths: the self-test's two output statements,
// the F item under "(1x,f8.3)" and the list-directed item, in both builds,
// one statement per pattern; their digest takes every byte the statements
// hand the host, write by write with each write's length, and the end of
// each statement (item_statements.hpp has the layout). Those statements use
// the process's one console, so they run in forked worker processes
// (forked_workers.hpp), each on fresh consoles of its own.
//
// The patterns go in fixed slices, whatever the number of threads and
// workers: 256 of 2^24 patterns for the number paths, 4096 of 2^20 for the
// item paths, each item slice on a fresh console (its first statement the
// run's first output, like the self-test's formatted statement, and every
// later one after a record, like its list-directed one). A path's digest is
// the FNV-1a digest of its slices' digests, in order, 8 bytes each, the least
// significant first.
//
// --paths runs the five number paths or the four item paths alone; --workers
// (or a bare N) sets the threads and workers, by default one per core;
// --values runs only the patterns listed, in that order, as the one slice of
// every path chosen.
//
// No Real pattern ends the run in these statements: the edit list is always
// the same, and the only failure left, a console write that fails, never
// happens on the sink. Should one come to end the run all the same, its exit
// status goes into the digest and the slice goes on, in a new worker, on a
// fresh console; the count of such statements goes to standard error.
//
// It is built by the test preset, whose build is optimised (RelWithDebInfo
// with link-time optimisation): `cmake --workflow --preset test`, then
// `build-test/tests/arith_every_real_digest`. On 15 cores the whole run takes about
// two and a half minutes, the item paths alone (`--paths items`) about one
// and a half. The reference lines (the conversion digests take the whole
// digit area, past the count too):
//   conversion arithtest   B9FF0638EA41E671
//   conversion arithtest2  0256E9BCE4D1984A
//   multiply               98074630AB4EBD23
//   divide                 42F81ABB0E9414F6
//   add                    E01F013A0F7C72E5
//   F8.3 item arithtest    28CE93AD93D24B47
//   F8.3 item arithtest2   2D42213488B47B1A
//   list item arithtest    CFD1289537E55B1C
//   list item arithtest2   0906272594C1124A
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "base/build.hpp"
#include "fnv_digest.hpp"
#include "forked_workers.hpp"
#include "item_statements.hpp"
#include "numfmt/conversion.hpp"
#include "numfmt/widen.hpp"
#include "realops/engine.hpp"
#include "realops/extended.hpp"

namespace {

using namespace arith;
using exhaustive::fnv_digest;

constexpr unsigned number_path_count = 5;
const char* const number_path_names[number_path_count] = {
    "conversion arithtest", "conversion arithtest2", "multiply", "divide", "add"};

void add_conversion(fnv_digest& d, std::uint32_t real, const build_description& build) {
    const conversion_result r = to_decimal_digits_bits(double_bits_from_real(real), build);
    d.add(r.ok ? 1u : 0u, 1);
    d.add(r.record.count, 1);
    for (const char c : r.record.digits) {
        d.add(static_cast<unsigned char>(c), 1);
    }
    d.add(static_cast<std::uint16_t>(r.record.exponent), 2);
    d.add(static_cast<unsigned char>(r.record.sign), 1);
}

void add_arith(fnv_digest& d, arith_result r) {
    d.add(r.value.bits, 4);
    d.add(r.flags, 1);
}

// The second operand of each pattern: another pattern of any class, drawn
// from the first by a fixed mix, and a divisor from all 32 bits of Integer.
std::uint32_t partner(std::uint32_t p) {
    std::uint32_t x = p * 0x9E3779B9u;
    x ^= x >> 15;
    return x * 0x85EBCA6Bu;
}

void run_number_slice(std::uint32_t first, std::uint32_t last, fnv_digest* out) {
    const arith_engine& software = software_engine();
    for (std::uint64_t p = first; p <= last; ++p) {
        const auto real = static_cast<std::uint32_t>(p);
        add_conversion(out[0], real, arithtest_build);
        add_conversion(out[1], real, arithtest2_build);
        const std::uint32_t other = partner(real);
        add_arith(out[2], software.multiply(Real{real}, Real{other}));
        add_arith(out[3], software.divide(Real{real},
                                          extended_from_integer(static_cast<std::int32_t>(other))));
        add_arith(out[4], software.add(Real{real}, Real{other}));
    }
}

struct options {
    bool numbers = true;
    bool items = true;
    unsigned workers = 0;
    bool listed = false;
    std::vector<std::uint32_t> values;
};

// Set before the workers are forked; each has its copy.
options chosen;

void print_line(const char* name, std::uint64_t state) {
    std::printf("%-22s %016llX\n", name, static_cast<unsigned long long>(state));
}

void print_combined(const char* name, const std::uint64_t* slice_states, unsigned slices) {
    fnv_digest all;
    for (unsigned s = 0; s < slices; ++s) {
        all.add(slice_states[s], 8);
    }
    print_line(name, all.state);
}

void run_number_paths() {
    // Fixed slices, whatever the thread count, so the digests do not depend on it.
    const unsigned slices = chosen.listed ? 1 : 256;
    const unsigned threads = chosen.workers;
    std::vector<fnv_digest> digests(slices * number_path_count);
    if (chosen.listed) {
        for (const std::uint32_t p : chosen.values) {
            run_number_slice(p, p, digests.data());
        }
    } else {
        std::vector<std::thread> workers;
        for (unsigned t = 0; t < threads; ++t) {
            workers.emplace_back([t, threads, &digests] {
                for (unsigned s = t; s < 256; s += threads) {
                    const std::uint32_t first = s << 24;
                    run_number_slice(first, first | 0xFFFFFFu, &digests[s * number_path_count]);
                }
            });
        }
        for (std::thread& w : workers) {
            w.join();
        }
    }
    for (unsigned path = 0; path < number_path_count; ++path) {
        std::vector<std::uint64_t> states(slices);
        for (unsigned s = 0; s < slices; ++s) {
            states[s] = digests[s * number_path_count + path].state;
        }
        print_combined(number_path_names[path], states.data(), slices);
    }
}

constexpr unsigned item_slices = 4096;
constexpr std::uint64_t item_slice_size = (std::uint64_t{1} << 32) / item_slices;

unsigned item_slice_count() {
    return chosen.listed ? 1 : item_slices;
}

// Unit u is slice u % slices of item path u / slices.
void run_item_unit(std::uint32_t unit, std::uint64_t start, fnv_digest& d) {
    const unsigned slices = item_slice_count();
    const exhaustive::item_path& path = exhaustive::item_paths[unit / slices];
    const std::uint64_t slice = unit % slices;
    const exhaustive::slice_patterns patterns =
        chosen.listed
            ? exhaustive::slice_patterns{chosen.values.data(), 0, chosen.values.size()}
            : exhaustive::slice_patterns{nullptr, slice * item_slice_size, item_slice_size};
    exhaustive::digest_item_statements(path, patterns, start, d, exhaustive::hand_over_unit);
}

bool run_item_paths(std::vector<std::uint64_t>& states) {
    const unsigned slices = item_slice_count();
    states.assign(std::size_t{slices} * exhaustive::item_path_count, 0);
    const exhaustive::worker_totals totals = exhaustive::run_units_in_workers(
        static_cast<std::uint32_t>(states.size()), chosen.workers, run_item_unit, states.data());
    if (totals.hand_overs != 0) {
        std::fprintf(stderr, "%llu item statements ended the run; each slice went on\n",
                     static_cast<unsigned long long>(totals.hand_overs));
    }
    return totals.ok;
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

bool parse_count(const char* text, unsigned& count) {
    char* end = nullptr;
    const unsigned long v = std::strtoul(text, &end, 10);
    if (end == text || *end != '\0' || v == 0 || v > 4096 || *text == '-' || *text == '+') {
        return false;
    }
    count = static_cast<unsigned>(v);
    return true;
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
            if (!parse_count(argv[++i], o.workers)) {
                return false;
            }
        } else if (a == "--values" && has_value) {
            o.listed = true;
            if (!parse_values(argv[++i], o.values)) {
                return false;
            }
        } else if (!parse_count(argv[i], o.workers)) {
            return false;
        }
    }
    if (o.workers == 0) {
        o.workers = std::thread::hardware_concurrency();
        o.workers = o.workers == 0 ? 1 : o.workers;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (!parse(argc, argv, chosen)) {
        std::fprintf(stderr, "usage: arith_every_real_digest [--paths all|numbers|items] "
                             "[--workers N] [--values HEX,HEX,...] [N]\n");
        return 2;
    }
    // The item paths first: the workers are forked before any thread starts.
    std::vector<std::uint64_t> item_states;
    if (chosen.items && !run_item_paths(item_states)) {
        return 1;
    }
    if (chosen.numbers) {
        run_number_paths();
    }
    if (chosen.items) {
        const unsigned slices = item_slice_count();
        for (unsigned path = 0; path < exhaustive::item_path_count; ++path) {
            print_combined(exhaustive::item_paths[path].name, &item_states[path * slices], slices);
        }
    }
    return 0;
}
