// An edit list translated once into the steps its walk takes: a run of
// blanks, a field, the end of the list with the step reading resumes at,
// an error in its turn. A statement over the same list walks the steps by
// index instead of reading the list again.
#pragma once

#include <cstddef>
#include <cstdint>

#include "conout/edit_list_walk.hpp"

namespace arith {

// Lists longer than this are not translated: they are read as they stand.
inline constexpr std::size_t edit_table_text_size = 32;
// The steps a table holds; a list whose walk takes more before it comes
// round to a step it took already is read as it stands.
inline constexpr std::size_t edit_table_size = 48;

struct edit_list_table {
    // The list the table was made for: its readable bytes and the rules.
    // A list that was translated but does not fit has `count` 0.
    bool translated;
    std::uint32_t readable;
    char text[edit_table_text_size];
    edit_list_rules rules;
    std::uint16_t count;              // steps held
    edit_step steps[edit_table_size]; // from the start of a statement
};

// True when `table` was translated from this text under these rules.
bool translated_from(const edit_list_table& table, const edit_list_text& text,
                     const edit_list_rules& rules);

// Makes `table` the translation of `text` under `rules`, whose walk was
// started without error as `started`: the walk is taken from there step by
// step, as the items of a statement take it, until it fails, stops at the
// outer ")" or comes round to a state it resumed from before. A list too
// long to keep, or a walk whose steps do not fit, leaves `count` 0.
void translate_edit_list(edit_list_table& table, const edit_list_text& text,
                         const edit_list_rules& rules, const edit_list_walk& started);

} // namespace arith
