// Numbered units of digest work run in forked worker processes, for work
// that uses process-global state and so cannot run on several threads of one
// process. Each worker takes a fixed set of units and sends each unit's
// digest back through a pipe; a unit's digest depends on the unit alone, not
// on how many workers there are or which one ran it.
#pragma once

#include <cstdint>

#include "fnv_digest.hpp"

namespace arith::exhaustive {

// Runs unit `unit` from its item `start` on, adding to `d`.
using unit_body = void (*)(std::uint32_t unit, std::uint64_t start, fnv_digest& d);

struct worker_totals {
    bool ok = false;              // every unit done
    std::uint64_t hand_overs = 0; // units a worker handed over (see hand_over_unit)
};

// Runs units 0 to `count` - 1 in `workers` processes (at most one per unit),
// worker w taking units w, w + workers, ... in that order, and stores the
// state of each unit's digest in `states[unit]`. Not ok, once it has said why
// on standard error and ended the workers left, when a worker ended in any
// other way than by finishing its units or handing one over.
worker_totals run_units_in_workers(std::uint32_t count, unsigned workers, unit_body body,
                                   std::uint64_t* states);

// For a body whose process must end in the middle of its unit (the run it
// drives ended): sends where the unit goes on, at item `next` with the
// digest `so_far`, and ends the process. A new worker takes the unit up
// there, and then the units the old one had left. Only in a worker.
[[noreturn]] void hand_over_unit(std::uint64_t next, const fnv_digest& so_far);

} // namespace arith::exhaustive
