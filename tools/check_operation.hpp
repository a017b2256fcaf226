// One kind of operation of the engine check: how its operands are drawn,
// how it runs on the software side (the reference) and on the side under
// check, and how both are shown on a line of their own.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "tools/check_random.hpp"

namespace arith::check {

// Two words of operands; what they hold is the operation's (a Real pattern,
// an Integer, the two fields of an extended value, a double's pattern).
struct check_operands {
    std::uint64_t first;
    std::uint64_t second;
};

// A result: the stored pattern (or order, significand, integer), a second
// field where the result has one, and the conditions raised.
struct check_outcome {
    std::uint64_t value;
    std::uint32_t extra;
    unsigned flags;
    friend bool operator==(const check_outcome&, const check_outcome&) = default;
};

struct check_operation {
    const char* name; // as the lines show it and --wrong-hardware takes it
    std::uint64_t stream;
    check_operands (*draw)(random_stream& rng);
    check_outcome (*reference)(const check_operands& operands);
    check_outcome (*checked)(const check_operands& operands);
    // Whether the two sides agree; nullptr: the same value, field and
    // conditions.
    bool (*agree)(const check_outcome& checked, const check_outcome& reference);
    void (*put_operands)(const check_operands& operands, std::string& line);
    void (*put_outcome)(const check_outcome& outcome, std::string& line);
    // The conditions the check compares; a planted fault may take only these.
    unsigned compared_flags;
};

// The hardware engine and unit against the software ones, where the host
// has the unit: product, sum, quotient, compare, store and the extended steps
// of both decimal conversions.
std::span<const check_operation> engine_operations() noexcept;

// The software engine's product and sum against the host's own
// single-precision multiply and add, for a host without the unit.
std::span<const check_operation> host_single_operations() noexcept;

} // namespace arith::check
