// A fault planted on the checked side of the engine check, so that a user
// can see what a failing check looks like and the tests can show that every
// operation and every condition is watched: for the operands whose first
// pattern is odd, the named operation's result has its last bit wrong, or
// the named condition the other way round. It lives in the check alone; the
// engines themselves are never touched.
#pragma once

#include <span>
#include <string>

#include "tools/check_operation.hpp"

namespace arith::check {

struct planted_fault {
    const check_operation* operation = nullptr; // nullptr: none
    unsigned flag = 0;                          // an ext_flag bit; 0: the last bit of the value
};

// The fault that "OP" or "OP:FLAG" names among `operations`, or false with
// `error` saying what is wrong.
bool parse_planted_fault(const std::string& text,
                         const std::span<const check_operation>& operations, planted_fault& fault,
                         std::string& error);

// The checked side's outcome with the fault applied where it applies.
check_outcome with_planted_fault(const planted_fault& fault, const check_operation& operation,
                                 const check_operands& operands, check_outcome outcome);

// What the fault does, for the first line: "the hardware's product wrong in
// its last bit" and so on; empty for none.
std::string planted_fault_text(const planted_fault& fault, const char* side);

} // namespace arith::check
