// Two decimal digits at a time: the characters of 00 to 99.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace arith {

inline constexpr char digit_pairs[] = "0001020304050607080910111213141516171819"
                                      "2021222324252627282930313233343536373839"
                                      "4041424344454647484950515253545556575859"
                                      "6061626364656667686970717273747576777879"
                                      "8081828384858687888990919293949596979899";

// The two characters of `pair` (0 to 99) as a 16-bit word in memory order.
inline std::uint64_t digit_pair_word(std::size_t pair) {
    std::uint16_t word = 0;
    std::memcpy(&word, digit_pairs + 2 * pair, 2);
    return word;
}

// Writes the eight digits of `value` (below 10^8) at `out`, leading zeros
// kept. The four pairs come from independent quotients and are put together
// in a register, then stored at once: pieces stored one by one and read back
// as a word would make the read wait for every piece to reach memory.
inline void put_eight_digits(std::uint32_t value, char* out) {
    const std::uint32_t high = value / 10000u;
    const std::uint32_t low = value % 10000u;
    const std::uint64_t pairs[4] = {digit_pair_word(high / 100u), digit_pair_word(high % 100u),
                                    digit_pair_word(low / 100u), digit_pair_word(low % 100u)};
    std::uint64_t word = 0;
    if constexpr (std::endian::native == std::endian::little) {
        word = pairs[0] | pairs[1] << 16 | pairs[2] << 32 | pairs[3] << 48;
    } else {
        word = pairs[0] << 48 | pairs[1] << 32 | pairs[2] << 16 | pairs[3];
    }
    std::memcpy(out, &word, sizeof word);
}

} // namespace arith
