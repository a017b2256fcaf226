// The whole state of a run, made as it is before the first.
#pragma once

namespace arith {

// Every mutable object at namespace scope that a run reads or leaves behind,
// back to its state before any run, so that runs in one process (tests, fuzz
// targets, benchmarks) do not see each other, whatever their order. The
// start-up calls it first; a caller that sets up a console of its own calls
// it before doing so.
void reset_run_state();

} // namespace arith
