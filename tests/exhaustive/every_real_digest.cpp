// Every one of the 2^32 Real patterns through the paths that compute with
// 128-bit intermediates: the decimal conversion of both builds (each its own
// method), and the software product, quotient by an integer and sum. Prints
// one digest per path; two builds that print the same lines computed the same
// bytes for every pattern. Made to compare a build that uses the compiler's
// 128-bit integer with one that uses the portable pair (ARITH_PORTABLE_UINT128).
//
//   arith_every_real_digest [THREADS]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "base/build.hpp"
#include "numfmt/conversion.hpp"
#include "numfmt/widen.hpp"
#include "realops/engine.hpp"
#include "realops/extended.hpp"

namespace {

using namespace arith;

constexpr unsigned path_count = 5;
const char* const path_names[path_count] = {"conversion arithtest", "conversion arithtest2",
                                            "multiply", "divide", "add"};

// FNV-1a over the bytes of each result, one digest per path and per slice.
struct digest {
    std::uint64_t state = 0xCBF29CE484222325ull;
    void add_byte(unsigned byte) { state = (state ^ (byte & 0xFFu)) * 0x100000001B3ull; }
    void add(std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            add_byte(static_cast<unsigned>(value >> (8 * i)));
        }
    }
};

void add_conversion(digest& d, std::uint32_t real, const build_description& build) {
    const conversion_result r = to_decimal_digits_bits(double_bits_from_real(real), build);
    d.add(r.ok ? 1u : 0u, 1);
    d.add(r.record.count, 1);
    for (const char c : r.record.digits) {
        d.add(static_cast<unsigned char>(c), 1);
    }
    d.add(static_cast<std::uint16_t>(r.record.exponent), 2);
    d.add(static_cast<unsigned char>(r.record.sign), 1);
}

void add_arith(digest& d, arith_result r) {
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

void run_slice(std::uint32_t first, std::uint32_t last, digest* out) {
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

} // namespace

int main(int argc, char** argv) {
    unsigned threads = argc > 1 ? static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10))
                                : std::thread::hardware_concurrency();
    threads = threads == 0 ? 1 : threads;
    // Fixed slices, whatever the thread count, so the digests do not depend on it.
    constexpr unsigned slices = 256;
    std::vector<digest> digests(slices * path_count);
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([t, threads, &digests] {
            for (unsigned s = t; s < slices; s += threads) {
                const std::uint32_t first = s << 24;
                run_slice(first, first | 0xFFFFFFu, &digests[s * path_count]);
            }
        });
    }
    for (std::thread& w : workers) {
        w.join();
    }
    for (unsigned path = 0; path < path_count; ++path) {
        digest all;
        for (unsigned s = 0; s < slices; ++s) {
            all.add(digests[s * path_count + path].state, 8);
        }
        std::printf("%-22s %016llX\n", path_names[path],
                    static_cast<unsigned long long>(all.state));
    }
    return 0;
}
