// The console units of an in-process run on storage the caller owns, for
// tests, benchmarks and fuzz targets that run output statements without the
// program's start-up: opened as start-up opens them, never released.
#pragma once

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

// Forgets the run's console units and the current unit without releasing
// them (their storage is not the heap's).
void forget_console_units();

} // namespace arith::test_support
