/*
 * Detects changes to the guarded bytes by folding them with exclusive-or into a check byte and
 * folding again later.
 */
#include "runtime/guard.hpp"

#include <cstddef>
#include <cstdint>

#include "runtime/runtime_state.hpp"

namespace arith {

namespace {

constexpr std::uint8_t guard_constant = 0x55;

volatile std::uint8_t* const guarded_bytes = runtime_run_state.guarded_bytes;
volatile std::uint8_t& check_byte = runtime_run_state.check_byte;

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

// Needs record_guard first: on a fresh all-zero state this works out 0x55, not 0, and returns
// false.
bool guard_intact() {
    return static_cast<std::uint8_t>(fold() ^ check_byte ^ guard_constant) == 0;
}

// A nonzero flip always changes the fold, so a recorded guard then fails; a second call restores
// the byte.
void poke_guard() {
    guarded_bytes[7] = static_cast<std::uint8_t>(guarded_bytes[7] ^ 0xA5u);
}

} // namespace arith
