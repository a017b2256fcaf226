// The program's edit-list reader: the one edit_list_state, the start of a
// statement's list, and the walk to the next F descriptor that carries out
// the X, comma and group descriptors before it. A list is translated into a
// table of steps at its first statement (edit_list_table.hpp), and the
// statements after it walk the table; a list that has none is read as it
// stands, by the walk of edit_list_walk.hpp, which the table was made by.
#pragma once

#include <cstddef>
#include <cstdint>

#include "conout/edit_list_table.hpp"
#include "conout/edit_list_walk.hpp"
#include "conout/record.hpp"

namespace arith {

// Where a statement is in the table of its list.
struct edit_table_walk {
    std::uint16_t index = 0;          // the next step
    std::int16_t pending_repeats = 1; // items the current F descriptor still serves
    std::int16_t width = 0;           // w of the current F descriptor
    std::int16_t fraction_digits = 0; // d of the current F descriptor
    bool data_seen = false;           // an F descriptor was reached since the statement began
};

struct edit_list_state {
    edit_list_text text;
    edit_list_rules rules;
    bool tabled; // the statement walks `table`, from `at`; otherwise `walk`
    edit_table_walk at;
    edit_list_walk walk;
    edit_list_table table; // the last list translated
};

// The program's one edit-list state (the console output's state holds it).
extern edit_list_state& edit_list;

// Stores the text and how many of its positions may be read (the fewer of
// the limit and the text's length), reads the opening "(" (1232 when the
// first token is anything else) and sets up level 1 and the reversion point.
// Appends nothing.
void start_edit_list(const char* text, std::size_t text_length, std::int16_t limit);

// The F descriptor a walk found, or none when it reached the outer
// parenthesis with no F descriptor seen.
struct data_descriptor {
    bool found;
    std::int16_t width;
    std::int16_t fraction_digits;
};

namespace edit_list_detail {
// The walk of a list that has no table, to its next F descriptor.
data_descriptor read_to_next();
// A step of a table other than a field or blanks that fit in the record's
// room: blanks in pieces, the end of the list, an error. False when the walk
// stops at the outer parenthesis.
bool take_rare_step(edit_table_walk& at, const edit_step& step);
} // namespace edit_list_detail

// Walks to the next F descriptor, carrying out the descriptors before it.
// Over a table, inline: the walk of an item is a blank or two and its
// field, and the end operation's the end of the list, nearly always; any
// other step takes a call.
inline data_descriptor next_data_descriptor() {
    edit_list_state& s = edit_list;
    if (!s.tabled) {
        return edit_list_detail::read_to_next();
    }
    edit_table_walk& at = s.at;
    // An F descriptor with repeats left serves this item too, with no walk.
    if (at.pending_repeats > 1) {
        at.pending_repeats = static_cast<std::int16_t>(at.pending_repeats - 1);
        return {.found = true, .width = at.width, .fraction_digits = at.fraction_digits};
    }
    for (;;) {
        const edit_step& step = s.table.steps[at.index];
        at.index = static_cast<std::uint16_t>(at.index + 1);
        if (step.kind == edit_step_kind::field) {
            at.pending_repeats = step.repeats;
            at.width = step.width;
            at.fraction_digits = step.fraction_digits;
            at.data_seen = true;
            return {.found = true, .width = step.width, .fraction_digits = step.fraction_digits};
        }
        if (step.kind == edit_step_kind::blanks) {
            if (char* to = record_room(step.blanks); to != nullptr) {
                fill_bytes(to, step.blanks, ' ');
                take_record_room(step.blanks);
                continue;
            }
        }
        if (step.kind == edit_step_kind::list_end && !at.data_seen) {
            return {.found = false, .width = 0, .fraction_digits = 0};
        }
        if (!edit_list_detail::take_rare_step(at, step)) {
            return {.found = false, .width = 0, .fraction_digits = 0};
        }
    }
}

// The end operation's walk: what follows the last item's descriptor, up to
// the next F descriptor or the outer parenthesis, which now ends the list
// whatever the items before (data_seen is cleared first).
inline void next_data_descriptor_after_items() {
    edit_list.at.data_seen = false;
    edit_list.walk.data_seen = false;
    (void)next_data_descriptor();
}

} // namespace arith
