// Runs one piece of the run-time support inside a fuzz target, the way a
// program runs it: start-up, the piece in place of the self-test, and the
// termination sequence. Standard output is a sink that can be told to fail
// one write. Every way the run ends (the termination sequence, an error
// report) comes back to the caller instead of ending the fuzzer's process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/build.hpp"

namespace arith::fuzz {

// A write of standard output that fails, counted from 1 over the run; 0 lets
// every write go through.
struct write_fault {
    unsigned index;
    bool short_write; // the write takes all but its last byte
    int error;        // otherwise the host error it fails with
};

// Decodes a fault from two bytes of fuzz input: the write number from the
// low nibble of `which`, the kind from the low two bits of `kind`.
write_fault fault_from_bytes(std::uint8_t which, std::uint8_t kind);

struct run_outcome {
    std::string out;     // the bytes the sink took, in order
    std::size_t writes;  // write calls to standard output
    std::size_t longest; // the longest single write asked for
};

// Runs `body` between start-up and termination under `build`.
run_outcome run_isolated(const build_description& build, void (*body)(), write_fault fault);

// Stops the fuzzer with a crash when an expectation about the output fails.
void expect(bool holds, const char* what);

} // namespace arith::fuzz
