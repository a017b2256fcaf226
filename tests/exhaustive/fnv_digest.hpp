// The 64-bit FNV-1a digest the exhaustive tool keeps of each path: small,
// byte by byte, the same on every host, and easy to write again wherever its
// lines are checked.
#pragma once

#include <cstdint>

namespace arith::exhaustive {

struct fnv_digest {
    static constexpr std::uint64_t prime = 0x100000001B3ull;
    std::uint64_t state = 0xCBF29CE484222325ull;
    void add_byte(unsigned byte) { state = (state ^ (byte & 0xFFu)) * prime; }
    // The low `bytes` bytes of `value`, the least significant first.
    void add(std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            add_byte(static_cast<unsigned>(value >> (8 * i)));
        }
    }
};

} // namespace arith::exhaustive
