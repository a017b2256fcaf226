// Runs of one byte: blanks before a field, asterisks of a field that does
// not fit.
#pragma once

#include <cstddef>
#include <cstring>

namespace arith {

// Sets the `count` bytes at `out` to `byte`.
inline void fill_bytes(char* out, std::size_t count, char byte) {
    std::memset(out, byte, count);
}

} // namespace arith
