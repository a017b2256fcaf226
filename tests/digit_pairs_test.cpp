// Eight digits written at once: the word for each byte order, read back
// byte by byte in that order, against a plain loop of one digit at a time.
// The order that the host does not have is checked too, so a word composed
// for the wrong order fails here on any host, not only on a big-endian one.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "support/digit_pairs.hpp"

namespace arith {
namespace {

using test_support::eight_digits_word;
using test_support::put_eight_digits;

// The eight digits of value, leading zeros kept, one at a time from the last.
std::string plain_digits(std::uint32_t value) {
    std::string digits(8, '0');
    for (int i = 7; i >= 0; --i) {
        digits[static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return digits;
}

// The bytes of `word` in memory order under `order`, taken by value.
std::string stored_bytes(std::uint64_t word, std::endian order) {
    std::string bytes(8, '\0');
    for (int i = 0; i < 8; ++i) {
        const int shift = order == std::endian::little ? 8 * i : 8 * (7 - i);
        bytes[static_cast<std::size_t>(i)] = static_cast<char>((word >> shift) & 0xFFu);
    }
    return bytes;
}

std::string written(std::uint32_t value) {
    char out[10] = "#########";
    put_eight_digits(value, out + 1);
    EXPECT_EQ(out[0], '#');
    EXPECT_EQ(out[9], '\0');
    return std::string(out + 1, 8);
}

TEST(EightDigits, TheWordOfEachByteOrder) {
    EXPECT_EQ(eight_digits_word<std::endian::little>(12345678), 0x3837363534333231u);
    EXPECT_EQ(eight_digits_word<std::endian::big>(12345678), 0x3132333435363738u);
    EXPECT_EQ(eight_digits_word<std::endian::little>(7), 0x3730303030303030u);
    EXPECT_EQ(eight_digits_word<std::endian::big>(7), 0x3030303030303037u);
}

TEST(EightDigits, EveryOrderAndTheStoreAgreeWithOneDigitAtATime) {
    std::vector<std::uint32_t> values = {0,    1,     9,     10,      99,       100,      1000,
                                         9999, 10000, 10001, 1234567, 12345678, 90000009, 99999999};
    std::mt19937 rng(8);
    for (int i = 0; i < 20000; ++i) {
        values.push_back(rng() % 100000000u);
    }
    int failures = 0;
    for (const std::uint32_t v : values) {
        const std::string want = plain_digits(v);
        const bool ok =
            stored_bytes(eight_digits_word<std::endian::little>(v), std::endian::little) == want &&
            stored_bytes(eight_digits_word<std::endian::big>(v), std::endian::big) == want &&
            written(v) == want;
        if (!ok && ++failures <= 10) {
            ADD_FAILURE() << v << ": " << written(v) << " written, " << want << " wanted";
        }
    }
}

} // namespace
} // namespace arith
