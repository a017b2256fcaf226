// The committed digests of every path: each path's digest, then each
// slice's digests, one line per slice, as `--slice-digests` prints them:
//
//   conversion arithtest   B9FF0638EA41E671      the path's digest
//   ...
//   slice 4D2 HHHHHHHHHHHHHHHH ... (one per path)  the slice's digests, in
//                                                  the paths' order
//
// Lines that begin with '#' are notes. A run compares what it computed with
// these: a path that differs is named with its first slice that differs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "slices.hpp"

namespace arith::exhaustive {

inline constexpr unsigned all_path_count = 9;

struct reference_digests {
    std::uint64_t path[all_path_count] = {};
    std::vector<std::uint64_t> slice; // slice s, path p at s * all_path_count + p
};

// Reads `file`, whose path lines name `names` in order; false once it has
// said on standard error what is wrong with the file.
bool read_reference_digests(const char* file, const char* const* names, reference_digests& out);

// The slice line of slice `s`, with "-" for a path not run.
void print_slice_line(std::FILE* to, unsigned s, const std::uint64_t* digests, const bool* run);

} // namespace arith::exhaustive
