// Eight decimal digits at a time, two digits per table entry: the plain form
// the tests hold the sixteen digits written at once against.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace arith::test_support {

// The two characters of 00 to 99 as 16-bit values whose bytes, stored in
// `order`, are the first digit then the second. The bytes are placed by
// value, so the table is right for either byte order of the host.
template <std::endian order> constexpr std::array<std::uint16_t, 100> make_digit_pair_words() {
    std::array<std::uint16_t, 100> words{};
    for (unsigned pair = 0; pair < 100; ++pair) {
        const unsigned first = '0' + pair / 10;
        const unsigned second = '0' + pair % 10;
        words[pair] = static_cast<std::uint16_t>(
            order == std::endian::little ? first | second << 8 : first << 8 | second);
    }
    return words;
}

template <std::endian order>
inline constexpr std::array<std::uint16_t, 100> digit_pair_words = make_digit_pair_words<order>();

// The 64-bit word whose eight bytes, stored in `order`, are the digits of
// `value` (below 10^8), leading zeros kept. The four pairs come from
// independent quotients and are put together in a register: pieces stored
// one by one and read back as a word would make the read wait for every
// piece to reach memory.
template <std::endian order> constexpr std::uint64_t eight_digits_word(std::uint32_t value) {
    const std::array<std::uint16_t, 100>& words = digit_pair_words<order>;
    const std::uint32_t high = value / 10000u;
    const std::uint32_t low = value % 10000u;
    const std::uint64_t pairs[4] = {words[high / 100u], words[high % 100u], words[low / 100u],
                                    words[low % 100u]};
    if constexpr (order == std::endian::little) {
        return pairs[0] | pairs[1] << 16 | pairs[2] << 32 | pairs[3] << 48;
    } else {
        return pairs[0] << 48 | pairs[1] << 32 | pairs[2] << 16 | pairs[3];
    }
}

// Writes the eight digits of `value` (below 10^8) at `out` with one store.
inline void put_eight_digits(std::uint32_t value, char* out) {
    static_assert(std::endian::native == std::endian::little ||
                      std::endian::native == std::endian::big,
                  "a host of mixed byte order stores a word in neither order");
    const std::uint64_t word = eight_digits_word<std::endian::native>(value);
    std::memcpy(out, &word, sizeof word);
}

} // namespace arith::test_support
