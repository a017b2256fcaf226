#include "bench_values.hpp"

#include <array>
#include <bit>
#include <random>
#include <vector>

namespace arith::bench {

namespace {

constexpr int lowest_decade = -4;
constexpr int decades = 10;

// Exact powers of ten: a significand of at most 10^7 divided or multiplied by
// one of these is a single correctly rounded operation, the same on every
// host, so the set does not depend on the library's distributions.
constexpr std::array<double, 11> exact_powers{1e0, 1e1, 1e2, 1e3, 1e4, 1e5,
                                              1e6, 1e7, 1e8, 1e9, 1e10};

value_set make_values() {
    static std::vector<float> floats(value_count);
    static std::vector<std::uint32_t> patterns(value_count);
    static std::vector<double> doubles(value_count);
    // The engine's sequence is fixed by the standard for a given seed.
    std::mt19937 engine(value_seed);
    for (std::size_t i = 0; i < value_count; ++i) {
        const std::uint32_t significand = 1000000u + engine() % 9000000u; // 7 digits
        const int decade = lowest_decade + static_cast<int>(engine() % decades);
        const bool negative = (engine() & 1u) != 0;
        // significand * 10^(decade - 6), rounded once to double, then to float.
        const int shift = decade - 6;
        const double magnitude = shift >= 0
                                     ? significand * exact_powers[static_cast<std::size_t>(shift)]
                                     : significand / exact_powers[static_cast<std::size_t>(-shift)];
        const float value = static_cast<float>(negative ? -magnitude : magnitude);
        floats[i] = value;
        patterns[i] = std::bit_cast<std::uint32_t>(value);
        doubles[i] = static_cast<double>(value);
    }
    return {floats, patterns, doubles};
}

} // namespace

const value_set& bench_values() {
    static const value_set values = make_values();
    return values;
}

} // namespace arith::bench
