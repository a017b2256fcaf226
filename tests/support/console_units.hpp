// The console units of an in-process run on storage the caller owns, for
// tests and benchmarks that run output statements without the program's
// start-up: opened as start-up opens them, never released.
#pragma once

#include "base/build.hpp"
#include "base/platform.hpp"
#include "conout/console_unit.hpp"

namespace arith::test_support {

struct console_unit_storage {
    unit output;
    unit input;
};

// Opens both units in `storage` under the console's name and makes them the
// run's console units, with nothing passed through the console yet and no
// statement under way.
void open_console_units(console_unit_storage& storage);

// An in-process console from scratch: resets the whole run state, selects
// `build`, puts `calls` in force and opens the units in `storage`. The
// platform keeps `calls` by pointer, so the table must outlive the run (a
// table at namespace scope, filled by the caller with its own writes and
// exit).
void open_console_units_under(console_unit_storage& storage, const build_description& build,
                              const platform::host_calls& calls);

// Forgets the run's console units and the current unit without releasing
// them (their storage is not the heap's).
void forget_console_units();

} // namespace arith::test_support
