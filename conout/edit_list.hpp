// The edit-list reader: the one edit_list_state of the program, the
// character and token readers over the list's text, and the walk to the next
// F descriptor that carries out the X, comma and group descriptors before it.
// The walks go through the memo of edit_list_memo.hpp, which replays a walk
// it has seen instead of making it again.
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

    bool operator==(const edit_list_token&) const = default;
};

// The list a statement reads: where its bytes are and how many of them may
// be read. Set when the statement begins and never changed by a walk.
struct edit_list_text {
    const char* list_text;  // first byte of the edit list
    std::uint32_t readable; // positions 1 to readable may be read: limit and length in one
};

// What the build decides about reading an edit list. The walk learns of the
// build through this alone, so that two walks under equal rules, over the
// same readable bytes, from equal walk states, do the same.
struct edit_list_rules {
    bool x_needs_count; // "X" without a repeat count is an error

    bool operator==(const edit_list_rules&) const = default;
};

// Everything a walk reads and changes besides the list's bytes: where it is
// in the list, the open levels, the reversion point and the descriptor it
// stopped at. Two walks from equal walk states, over the same bytes and
// under the same rules, do the same.
struct edit_list_walk {
    // Positions count from 1. They are kept in 32 bits: reading the byte at
    // position 32767 leaves the position at 32768, which a 16-bit position
    // would wrap to a negative value and so escape the limit check.
    std::int32_t position = 1;
    edit_list_token token{};
    char letter = ')'; // the descriptor last dispatched, ')' when the list ran out
    std::int16_t pending_repeats = 1;
    std::int16_t width = 0;
    std::int16_t fraction_digits = 0;
    std::uint8_t depth = 1;                                // 1 inside the outer parentheses
    std::int16_t group_repeats[edit_list_max_depth + 1]{}; // indexed by level, 1 to 8
    std::int32_t group_start[edit_list_max_depth + 1]{};   // position after each level's "("
    std::int32_t reversion_position = 1;
    std::uint8_t reversion_depth = 1;
    std::int16_t reversion_repeats = 1;
    bool data_seen = false;      // an F descriptor was reached since the statement began
    bool group_has_data = false; // the current level-2 group holds an F descriptor

    bool operator==(const edit_list_walk&) const = default;
};

struct edit_list_state {
    edit_list_text text;
    edit_list_rules rules;
    edit_list_walk walk;
};

// The program's one edit-list state.
extern edit_list_state edit_list;

// Stores the text and how many of its positions may be read (the fewer of
// the limit and the text's length), reads the opening "(" (1232 when the
// first token is anything else) and sets up level 1 and the reversion point.
// Appends nothing.
void start_edit_list(const char* text, std::size_t text_length, std::int16_t limit);

// Walks to the next F descriptor, carrying out the descriptors before it.
// Leaves letter, width and fraction_digits set, or letter == ')' when the
// outer parenthesis is reached and no F descriptor was seen.
void next_data_descriptor();

// The end operation's walk: what follows the last item's descriptor, up to
// the next F descriptor or the outer parenthesis, which now ends the list
// whatever the items before (data_seen is cleared first).
void next_data_descriptor_after_items();

// What a walk did to the record: the blanks of the X descriptors it passed,
// and the records it ended on the way (at the outer parenthesis, when an
// item finds no F descriptor left), with the blanks that came after.
struct walk_effects {
    std::uint64_t blanks;           // before the first record end, if any
    std::uint32_t records_ended;    // each time the walk went round the list
    std::uint64_t blanks_after_end; // after the last record end
};

} // namespace arith
