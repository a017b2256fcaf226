// Up to eight characters held in a 64-bit word, the first character in the
// lowest byte, as the short fields are built.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace arith {

// Eight blanks, and eight "0" characters.
inline constexpr std::uint64_t blank_word = 0x2020202020202020ull;
inline constexpr std::uint64_t zero_word = 0x3030303030303030ull;

// The eight characters at `in` as a text word. Where the host stores the
// lowest byte first, that is the word in memory as it stands; any other
// host takes the bytes by value. (A compiler does not make the loop over the
// bytes one load: it stays eight.)
inline std::uint64_t load_text_word(const char* in) {
    std::uint64_t word = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&word, in, sizeof word);
    } else {
        for (int index = 0; index < 8; ++index) {
            word |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[index]))
                    << (8 * index);
        }
    }
    return word;
}

// Stores the eight characters of `word` at `out`, the lowest byte first, in
// the same way.
inline void store_text_word(char* out, std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, &word, sizeof word);
    } else {
        for (int index = 0; index < 8; ++index) {
            out[index] = static_cast<char>(static_cast<unsigned char>(word >> (8 * index)));
        }
    }
}

// The word with its eight bytes in the opposite order. Compilers make the
// three swaps one instruction where the processor has one.
constexpr std::uint64_t bytes_reversed(std::uint64_t word) {
    word = (word & 0x00FF00FF00FF00FFull) << 8 | (word >> 8 & 0x00FF00FF00FF00FFull);
    word = (word & 0x0000FFFF0000FFFFull) << 16 | (word >> 16 & 0x0000FFFF0000FFFFull);
    return word << 32 | word >> 32;
}

} // namespace arith
