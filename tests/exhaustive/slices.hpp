// The fixed slices the patterns of every path go in, whatever the number of
// threads and workers: 4096 slices of 2^20 consecutive patterns, slice s
// holding the patterns whose top twelve bits (sign, exponent, the first three
// fraction bits) are s. A slice's digest takes its patterns in order; a
// path's digest takes its slices' digests in order.
//
// A share of the slices, for a run that cannot take them all: share i of p
// (p a power of two up to 4096) takes one slice of each p consecutive ones,
// the one at offset (j + i) mod p in the j-th group. Every share thus holds
// slices of every exponent, of both signs, from the zeros and subnormals to
// the infinities and NaNs, and the p shares of p make up every slice once.
#pragma once

#include <cstdint>
#include <vector>

namespace arith::exhaustive {

inline constexpr unsigned slice_count = 4096;
inline constexpr std::uint64_t slice_size = (std::uint64_t{1} << 32) / slice_count;

inline std::uint32_t first_of_slice(unsigned slice) {
    return static_cast<std::uint32_t>(slice * slice_size);
}

struct slice_share {
    unsigned index = 0;
    unsigned parts = 1; // 1: every slice
};

inline bool in_share(unsigned slice, slice_share share) {
    return slice % share.parts == (slice / share.parts + share.index) % share.parts;
}

inline std::vector<unsigned> slices_of(slice_share share) {
    std::vector<unsigned> slices;
    for (unsigned s = 0; s < slice_count; ++s) {
        if (in_share(s, share)) {
            slices.push_back(s);
        }
    }
    return slices;
}

// The patterns of one slice, by index: `count` consecutive patterns from
// `first` on, or, where `listed` is set, the first `count` patterns it holds.
struct slice_patterns {
    const std::uint32_t* listed;
    std::uint64_t first;
    std::uint64_t count;

    std::uint32_t operator[](std::uint64_t i) const {
        return listed != nullptr ? listed[i] : static_cast<std::uint32_t>(first + i);
    }
};

} // namespace arith::exhaustive
