// The five number paths: the decimal conversion of both builds (each its own
// method), and the software product, quotient by an integer and sum. For
// each pattern, the conversion digests take the whole record (whether it is
// a number, the count, all the digit area, past the count too, the exponent
// and the sign); the arithmetic digests take the stored pattern and the
// conditions raised. The second operand of each pattern is drawn from it by
// a fixed mix (see partner_of).
#pragma once

#include <cstdint>
#include <cstdio>

#include "fnv_digest.hpp"
#include "slices.hpp"

namespace arith::exhaustive {

inline constexpr unsigned number_path_count = 5;
extern const char* const number_path_names[number_path_count];

// The patterns of `patterns`, in order, into the five digests `out`.
void digest_number_paths(const slice_patterns& patterns, fnv_digest* out);

// One line per pattern of what path `path` (0 to 4) takes into its digest.
void show_number_path(unsigned path, const slice_patterns& patterns, std::FILE* to);

} // namespace arith::exhaustive
