// The walk of an edit list as written: the character and token readers over
// the list's text, the start at its opening parenthesis, and the walk from
// one step to the next (a run of blanks, an F descriptor, the end of the
// list, an error). It writes nothing and ends nothing itself: the caller
// carries each step out, or keeps it in a table of steps (edit_list_table).
#pragma once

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

// What the build decides about reading an edit list.
struct edit_list_rules {
    bool x_needs_count; // "X" without a repeat count is an error

    bool operator==(const edit_list_rules&) const = default;
};

// Everything a walk reads and changes besides the list's bytes: where it is
// in the list, the open levels, the reversion point and the descriptor it
// stopped at. Two walks from equal walk states, over the same bytes and
// under the same rules, take the same steps.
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
    // The open levels from this one up have, in their current pass, put no
    // blank and reached no F descriptor; depth + 1 when none has.
    std::uint8_t quiet_from = 1;
};

// What a walk comes to next, in its turn.
enum class edit_step_kind : std::uint8_t {
    blanks,   // the blanks of X descriptors, `blanks` of them
    field,    // an F descriptor: `width`, `fraction_digits`, `repeats`
    list_end, // the outer ")": with an F descriptor seen the record ends and
              // reading resumes at the reversion point, otherwise the walk stops
    error,    // the walk fails with `code`
};

struct edit_step {
    edit_step_kind kind = edit_step_kind::error;
    std::uint16_t code = 0;           // error
    std::int16_t width = 0;           // field
    std::int16_t fraction_digits = 0; // field
    std::int16_t repeats = 0;         // field: the items it serves, 1 or more
    std::uint16_t resume = 0;         // list_end, in a table: the step reading resumes at
    std::uint32_t blanks = 0;         // blanks: 1 or more
};

// The start of a statement's walk: the state made afresh (nothing left of
// an earlier statement), the opening "(" read and level 1 and the
// reversion point set up. Returns 0, or the error code (1232 when the first
// token is anything else but "(", 1200 when there is none).
std::uint16_t start_walk(edit_list_walk& w, const edit_list_text& text);

// Reads the descriptors from where the walk is to its next step and
// returns it: commas, groups and X descriptors without blanks are carried
// out on the way. A group whose pass puts no blank and reaches no F
// descriptor is passed over whole after that pass: every other pass would
// read the same and do nothing either. After a field the walk's
// pending_repeats holds the repeats; the next call goes on after the
// descriptor whatever they are.
edit_step walk_step(edit_list_walk& w, const edit_list_text& text, const edit_list_rules& rules);

// True when the walks from `a` and from `b` take the same steps, by what
// they read: the position, the open levels, the reversion point and the
// flags; not the token and the descriptor, which a walk sets before it
// reads them.
bool same_walk_ahead(const edit_list_walk& a, const edit_list_walk& b);

} // namespace arith
