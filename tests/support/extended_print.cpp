/*
 * Formats extended values as raw hexadecimal bits and condition flags as letters, so that failure
 * messages lose no precision.
 */
#include "support/extended_print.hpp"

#include <cstdio>

namespace arith {

void PrintTo(const extended& value, std::ostream* out) {
    *out << test_support::extended_text(value);
}

namespace test_support {

std::string extended_text(extended value) {
    char text[32];
    std::snprintf(text, sizeof text, "%04X:%016llX", static_cast<unsigned>(value.sign_exponent),
                  static_cast<unsigned long long>(value.significand));
    return text;
}

std::string flags_text(unsigned flags) {
    static constexpr char letters[] = "IDZOUP";
    std::string text;
    for (unsigned bit = 0; bit < 6; ++bit) {
        if ((flags & (1u << bit)) != 0) {
            if (!text.empty()) {
                text += ' ';
            }
            text += letters[bit];
        }
    }
    return text.empty() ? "-" : text;
}

} // namespace test_support

} // namespace arith
