// The bytes a path takes, written out for a reader: printable characters as
// they are, the others (and the quote and backslash) as C escapes, between
// double quotes. Two builds' listings of one slice can then be compared line
// by line.
#pragma once

#include <cstddef>
#include <cstdio>

namespace arith::exhaustive {

inline void print_quoted(std::FILE* to, const void* bytes, std::size_t count) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    std::fputc('"', to);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned c = p[i];
        if (c == '"' || c == '\\') {
            std::fprintf(to, "\\%c", static_cast<char>(c));
        } else if (c == '\r') {
            std::fputs("\\r", to);
        } else if (c == '\n') {
            std::fputs("\\n", to);
        } else if (c >= 0x20 && c < 0x7F) {
            std::fputc(static_cast<int>(c), to);
        } else {
            std::fprintf(to, "\\x%02X", c);
        }
    }
    std::fputc('"', to);
}

} // namespace arith::exhaustive
