// The engine check's operands: edge patterns (zeros, subnormals, the largest
// and smallest normals, infinities, NaNs, powers of two, values next to
// rounding ties and to overflow, integers near 2^31) mixed with random ones
// of every class, drawn for what each operation needs.
#pragma once

#include <cstdint>

#include "realops/extended.hpp"
#include "tools/check_random.hpp"

namespace arith::check {

// A Real pattern of any class, an edge pattern one time in four.
std::uint32_t draw_real(random_stream& rng);
// A second factor: often one whose product lands near the ends of the
// range, where overflow, underflow and subnormal results are.
std::uint32_t draw_factor(random_stream& rng, std::uint32_t first);
// A second addend: often within a few exponents of the first, so that sums
// cancel and land on rounding ties.
std::uint32_t draw_addend(random_stream& rng, std::uint32_t first);
// The other side of a comparison: often the same value, its negation or a
// neighbouring pattern.
std::uint32_t draw_compared(random_stream& rng, std::uint32_t first);
// An Integer divisor.
std::int32_t draw_integer(random_stream& rng);
// An extended value to store into a Real: a product, sum or quotient of the
// operations' operands, a value around the Real range with ties below its
// 24th bit, or any 80-bit pattern, unsupported encodings included.
extended draw_stored(random_stream& rng);
// The pattern of a finite non-zero double, as the decimal conversions get
// it: a widened Real, or a double of any magnitude, subnormals included.
std::uint64_t draw_converted(random_stream& rng);

} // namespace arith::check
