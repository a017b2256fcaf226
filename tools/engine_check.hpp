// The driver's field check of the floating-point unit: every operation kind
// the programs use, on seeded operands, through the hardware side and the
// software side, with one line per disagreement and a closing count.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "tools/check_operation.hpp"
#include "tools/planted_fault.hpp"

// A function the optimiser must not merge into its callers.
#if defined(__GNUC__) || defined(__clang__)
#define ARITH_OUT_OF_LINE __attribute__((noinline))
#else
#define ARITH_OUT_OF_LINE
#endif

namespace arith::check {

// The operations of each kind a check makes unless told otherwise: 700000
// in all, about 0.8 s of processor time on a 2020s x86-64 machine, a tenth
// of a second of waiting where several cores share them.
inline constexpr std::uint64_t default_count = 100000;

struct check_settings {
    std::uint64_t count = default_count; // operations of each kind
    std::uint64_t seed = 1;
    unsigned threads = 0;       // 0: one per core
    bool list_operands = false; // only write the operands, one line each
    bool host_single = false;   // the host's single precision, even beside a unit
    planted_fault fault;
};

// The operations a check with `host_single` runs on this host: the engines'
// where the host has the unit, otherwise the host's single precision.
std::span<const check_operation> checked_operations(bool host_single);

// Parses what follows --engine-check: [COUNT] and the check's options.
// False, with `error` naming the token, when something is wrong.
bool parse_check_arguments(int count, const char* const* arguments, check_settings& settings,
                           std::string& error);

// Runs the check and gives the exit status: 0 when the sides agreed on every
// operation, 1 on any disagreement or when its lines could not be written.
int run_engine_check(const check_settings& settings);

} // namespace arith::check
