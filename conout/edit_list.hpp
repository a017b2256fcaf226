// The edit-list reader: the one edit_list_state of the program, the
// character and token readers over the list's text, and the walk to the next
// F descriptor that carries out the X, comma and group descriptors before it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace arith {

// Error codes of malformed edit lists (category data_format unless noted).
namespace edit_code {
inline constexpr std::uint16_t past_limit = 1200;          // a character beyond the limit or text
inline constexpr std::uint16_t not_a_descriptor = 1205;    // nothing begins with this character
inline constexpr std::uint16_t zero_repeat = 1206;         // F with a repeat count below 1
inline constexpr std::uint16_t no_width = 1207;            // F not followed by a number
inline constexpr std::uint16_t zero_width = 1208;          // a width below 1
inline constexpr std::uint16_t no_point = 1209;            // no "." after the width
inline constexpr std::uint16_t no_fraction = 1210;         // no number after the "."
inline constexpr std::uint16_t x_without_count = 1216;     // only where the build asks for it
inline constexpr std::uint16_t too_deep = 1221;            // "(" at nesting level 8
inline constexpr std::uint16_t count_before_close = 1222;  // a repeat count in front of ")"
inline constexpr std::uint16_t count_before_comma = 1223;  // a repeat count in front of ","
inline constexpr std::uint16_t point_as_descriptor = 1224; // "." where a descriptor is expected
inline constexpr std::uint16_t not_formatted = 1231;       // category operation
inline constexpr std::uint16_t no_open_parenthesis = 1232; // the list does not begin with "("
inline constexpr std::uint16_t no_f_descriptor = 1244;     // a real item finds no F descriptor
} // namespace edit_code

inline constexpr std::uint8_t edit_list_max_depth = 8;

struct edit_list_token {
    bool is_number;
    char character;      // upper case; meaningful when !is_number
    std::int16_t number; // meaningful when is_number (16-bit, wrapped)
};

struct edit_list_state {
    const char* list_text;   // first byte of the edit list
    std::size_t text_length; // bytes the list really holds: never read past them
    std::int16_t limit;      // last position that may be read
    std::uint32_t readable;  // positions 1 to readable may be read: limit and length in one
    // Positions count from 1. They are kept in 32 bits: reading the byte at
    // position 32767 leaves the position at 32768, which a 16-bit position
    // would wrap to a negative value and so escape the limit check.
    std::int32_t position;
    edit_list_token token;
    char letter; // the descriptor last dispatched, ')' when the list ran out
    std::int16_t pending_repeats;
    std::int16_t width;
    std::int16_t fraction_digits;
    std::uint8_t depth;                                  // 1 inside the outer parentheses
    std::int16_t group_repeats[edit_list_max_depth + 1]; // indexed by level, 1 to 8
    std::int32_t group_start[edit_list_max_depth + 1];   // position after each level's "("
    std::int32_t reversion_position;
    std::uint8_t reversion_depth;
    std::int16_t reversion_repeats;
    bool data_seen;      // an F descriptor was reached since the statement began
    bool group_has_data; // the current level-2 group holds an F descriptor
};

// The program's one edit-list state.
extern edit_list_state edit_list;

// Stores the text, its length and the limit, reads the opening "(" (1232
// when the first token is anything else) and sets up level 1 and the
// reversion point. Appends nothing.
void start_edit_list(const char* text, std::size_t text_length, std::int16_t limit);

// Reads the next token; a malformed one ends the run through the error
// report.
const edit_list_token& next_list_token();

// Walks to the next F descriptor, carrying out the descriptors before it.
// Leaves letter, width and fraction_digits set, or letter == ')' when the
// outer parenthesis is reached and no F descriptor was seen.
void next_data_descriptor();

} // namespace arith
