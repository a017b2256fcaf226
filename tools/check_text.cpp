/*
 * Appends hexadecimal patterns, decimal integers and condition names to the caller's line; nothing
 * is cleared, so the order of calls is the order of the text.
 */
#include "tools/check_text.hpp"

#include <cinttypes>
#include <cstdio>

namespace arith::check {

// The cast drops the upper 32 bits, so only the low half is shown.
void put_hex32(std::uint64_t bits, std::string& line) {
    char text[16];
    (void)std::snprintf(text, sizeof text, "%08" PRIX32, static_cast<std::uint32_t>(bits));
    line += text;
}

void put_hex64(std::uint64_t bits, std::string& line) {
    char text[24];
    (void)std::snprintf(text, sizeof text, "%016" PRIX64, bits);
    line += text;
}

void put_extended(extended value, std::string& line) {
    // Four digits, a colon, sixteen digits and the terminator take 22 bytes.
    char text[32];
    (void)std::snprintf(text, sizeof text, "%04X:%016" PRIX64, value.sign_exponent,
                        value.significand);
    line += text;
}

void put_decimal(std::int64_t value, std::string& line) {
    char text[24];
    (void)std::snprintf(text, sizeof text, "%" PRId64, value);
    line += text;
}

void put_flags(unsigned flags, std::string& line) {
    line += " [";
    bool first = true;
    // Bit n selects flag_names[n]: 0x28, bits 3 and 5, gives " [overflow inexact]"; higher bits
    // are ignored.
    for (unsigned bit = 0; bit < 6; ++bit) {
        if ((flags & (1u << bit)) != 0) {
            if (!first) {
                line += ' ';
            }
            line += flag_names[bit];
            first = false;
        }
    }
    line += ']';
}

void put_two_patterns(const check_operands& operands, std::string& line) {
    put_hex32(operands.first, line);
    line += ' ';
    put_hex32(operands.second, line);
}

void put_pattern(const check_outcome& outcome, std::string& line) {
    // The outcome's extra field is left out.
    put_hex32(outcome.value, line);
    put_flags(outcome.flags, line);
}

} // namespace arith::check
