// A console unit set up in-process whose standard output is a sink that
// makes no system call, so that a benchmark of an output statement measures
// the formatting and the record handling alone.
#pragma once

#include <cstddef>

#include "base/build.hpp"

namespace arith::bench {

// Resets the whole run state, selects `build`, installs the sink and opens
// fresh console units. Every later output statement writes its records into
// the sink.
void open_null_console(const build_description& build);

// Bytes the sink has taken since the last open (so the work cannot be
// optimised away, and a benchmark can check it wrote what it should).
std::size_t sink_bytes();

} // namespace arith::bench
