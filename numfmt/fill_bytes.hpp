// Runs of one byte: blanks before a field, asterisks of a field that does
// not fit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace arith {

// Sets the `count` bytes at `out` to `byte`. The runs here are short, a
// blank or two, or the blanks in front of a number, so up to 15 bytes are
// set by two overlapping stores (or, below four, three single ones) instead
// of a library call; longer runs go to memset.
inline void fill_bytes(char* out, std::size_t count, char byte) {
    if (count >= 16) {
        std::memset(out, byte, count);
        return;
    }
    const std::uint64_t word = 0x0101010101010101ull * static_cast<unsigned char>(byte);
    if (count >= 8) {
        std::memcpy(out, &word, 8);
        std::memcpy(out + count - 8, &word, 8);
    } else if (count >= 4) {
        std::memcpy(out, &word, 4);
        std::memcpy(out + count - 4, &word, 4);
    } else if (count > 0) {
        out[0] = byte;
        out[count / 2] = byte;
        out[count - 1] = byte;
    }
}

} // namespace arith
