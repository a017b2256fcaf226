// Two decimal digits at a time: the characters of 00 to 99.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace arith {

inline constexpr char digit_pairs[] = "0001020304050607080910111213141516171819"
                                      "2021222324252627282930313233343536373839"
                                      "4041424344454647484950515253545556575859"
                                      "6061626364656667686970717273747576777879"
                                      "8081828384858687888990919293949596979899";

// Writes the two digits of `pair` (0 to 99) at `out`, as one two-byte copy.
inline void put_digit_pair(std::size_t pair, char* out) {
    std::memcpy(out, digit_pairs + 2 * pair, 2);
}

// Writes the eight digits of `value` (below 10^8) at `out`, leading zeros
// kept. The four pairs come from independent quotients; they are gathered in
// a local word and stored at once, which keeps them in registers.
inline void put_eight_digits(std::uint32_t value, char* out) {
    const std::uint32_t high = value / 10000u;
    const std::uint32_t low = value % 10000u;
    char word[8];
    put_digit_pair(high / 100u, word);
    put_digit_pair(high % 100u, word + 2);
    put_digit_pair(low / 100u, word + 4);
    put_digit_pair(low % 100u, word + 6);
    std::memcpy(out, word, sizeof word);
}

} // namespace arith
