// What the arithmetic keeps from one call of a run to the next, in one
// object: the engine the operations run on. A run starts from a fresh one
// (reset_realops_state), which has none installed: the coprocessor is used.
#pragma once

namespace arith {

struct arith_engine;

struct realops_state {
    const arith_engine* installed_engine = nullptr;
};

extern realops_state realops_run_state;

void reset_realops_state();

} // namespace arith
