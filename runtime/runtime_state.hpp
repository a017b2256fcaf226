// What the run-time keeps from one call of a run to the next, in one object:
// the guard over the start of its static data. A run starts from a fresh one
// (reset_runtime_state): every guarded byte zero and no check byte over them
// yet (the start-up records one for a build that guards).
#pragma once

#include <cstddef>
#include <cstdint>

namespace arith {

inline constexpr std::size_t guarded_length = 52;

struct runtime_state {
    // Nothing in the program writes these bytes once the run has begun: a
    // stray write through a null pointer lands there. The guard reads and
    // writes them as volatile, so that no check is worked out in advance.
    std::uint8_t guarded_bytes[guarded_length] = {};
    std::uint8_t check_byte = 0;
};

extern runtime_state runtime_run_state;

void reset_runtime_state();

} // namespace arith
