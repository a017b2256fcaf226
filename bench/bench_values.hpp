// The values every number-path benchmark formats: the same fixed, seeded set
// for the run-time items and for the standard-library baselines, so that the
// ratios compare the same work.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace arith::bench {

inline constexpr std::size_t value_count = 1000000;
inline constexpr std::uint32_t value_seed = 8;

// Single-precision values of mixed magnitudes: random seven-digit
// significands over the ten decades from 10^-4 to 10^6, either sign. Under
// F8.3 the lowest decade rounds to .000 and the highest fills the field with
// asterisks; in list-directed form the values below 1 take the exponent form.
struct value_set {
    std::span<const float> floats;
    std::span<const std::uint32_t> patterns; // the same values as bit patterns
    std::span<const double> doubles;         // the same values widened
};

const value_set& bench_values();

} // namespace arith::bench
