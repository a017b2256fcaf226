// Two decimal digits at a time: the characters of 00 to 99.
#pragma once

#include <cstddef>

namespace arith {

inline constexpr char digit_pairs[] = "0001020304050607080910111213141516171819"
                                      "2021222324252627282930313233343536373839"
                                      "4041424344454647484950515253545556575859"
                                      "6061626364656667686970717273747576777879"
                                      "8081828384858687888990919293949596979899";

// Writes the two digits of `pair` (0 to 99) at `out`.
inline void put_digit_pair(std::size_t pair, char* out) {
    out[0] = digit_pairs[2 * pair];
    out[1] = digit_pairs[2 * pair + 1];
}

} // namespace arith
