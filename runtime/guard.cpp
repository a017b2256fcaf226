#include "runtime/guard.hpp"

#include <cstddef>
#include <cstdint>

namespace arith {

namespace {

constexpr std::size_t guarded_length = 52;
constexpr std::uint8_t guard_constant = 0x55;

// Nothing in the program writes these bytes once the run has begun.
volatile std::uint8_t guarded_bytes[guarded_length] = {};
volatile std::uint8_t check_byte = 0;

std::uint8_t fold() {
    std::uint8_t x = 0;
    for (std::size_t i = 0; i < guarded_length; ++i) {
        x = static_cast<std::uint8_t>(x ^ guarded_bytes[i]);
    }
    return x;
}

} // namespace

void record_guard() {
    // The exclusive-or of the bytes, the check byte and the constant is zero.
    check_byte = static_cast<std::uint8_t>(fold() ^ guard_constant);
}

void reset_guard() {
    for (std::size_t i = 0; i < guarded_length; ++i) {
        guarded_bytes[i] = 0;
    }
    check_byte = 0;
}

bool guard_intact() {
    return static_cast<std::uint8_t>(fold() ^ check_byte ^ guard_constant) == 0;
}

void poke_guard() {
    guarded_bytes[7] = static_cast<std::uint8_t>(guarded_bytes[7] ^ 0xA5u);
}

} // namespace arith
