/*
 * Turns a fault named on the command line into an operation pointer and an optional condition bit,
 * applies it to one outcome at a time and describes it in words. The parsed fault points into the
 * caller's table and is matched by address, so the table must outlive the fault, and the check
 * must pass that table's own elements, not copies.
 */
#include "tools/planted_fault.hpp"

#include "tools/check_text.hpp"
#include "tools/script.hpp"

namespace arith::check {

bool parse_planted_fault(const std::string& text,
                         const std::span<const check_operation>& operations, planted_fault& fault,
                         std::string& error) {
    // Without a colon, substr gets npos as its length and the name is the whole text.
    const std::size_t colon = text.find(':');
    const std::string name = text.substr(0, colon);
    fault = planted_fault{};
    std::string names;
    for (const check_operation& operation : operations) {
        names += names.empty() ? "" : " ";
        names += operation.name;
        if (name == operation.name) {
            fault.operation = &operation;
        }
    }
    if (fault.operation == nullptr) {
        error = "--wrong-hardware takes one of " + names + ", not " + script::quoted(name);
        return false;
    }
    if (colon == std::string::npos) {
        return true;
    }
    const std::string flag = text.substr(colon + 1);
    std::string flags;
    for (unsigned bit = 0; bit < 6; ++bit) {
        // A condition the operation does not compare could not show up as a disagreement, so it is
        // neither accepted nor offered. The host's single-precision operations leave only invalid
        // and overflow.
        if ((fault.operation->compared_flags & (1u << bit)) == 0) {
            continue;
        }
        flags += flags.empty() ? "" : " ";
        flags += flag_names[bit];
        if (flag == flag_names[bit]) {
            fault.flag = 1u << bit;
        }
    }
    if (fault.flag == 0) {
        error = "--wrong-hardware takes after \"" + name + ":\" one of " + flags + ", not " +
                script::quoted(flag);
        return false;
    }
    return true;
}

check_outcome with_planted_fault(const planted_fault& fault, const check_operation& operation,
                                 const check_operands& operands, check_outcome outcome) {
    if (fault.operation != &operation || (operands.first & 1u) == 0) {
        return outcome;
    }
    if (fault.flag != 0) {
        outcome.flags ^= fault.flag;
    } else {
        // Flipping the lowest bit always changes the value: a product of 0x3F800000 becomes
        // 0x3F800001, and a comparison's 1, equal, becomes 0, less.
        outcome.value ^= 1u;
    }
    return outcome;
}

std::string planted_fault_text(const planted_fault& fault, const char* side) {
    if (fault.operation == nullptr) {
        return "";
    }
    std::string text = std::string("the ") + side + "'s " + fault.operation->name;
    if (fault.flag == 0) {
        text += " wrong in its last bit";
    } else {
        for (unsigned bit = 0; bit < 6; ++bit) {
            if (fault.flag == 1u << bit) {
                text += std::string(" with ") + flag_names[bit] + " the wrong way";
            }
        }
    }
    return text + " where the first operand is odd";
}

} // namespace arith::check
