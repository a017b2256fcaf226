// The memo of edit-list walks: the start and the walks of the last list
// started, replayed when a statement reads the same list again.
//
// A start reads nothing but the list's readable bytes and leaves a walk
// state made afresh; a walk reads nothing but those bytes, the rules and the
// walk state it starts from, and changes nothing but that walk state and the
// record (walk_effects). Each fails only on what it reads, and a failure ends
// the run before anything is remembered. So a start is a function of its key
// (the readable bytes and the rules), and a walk a function of its key and
// the walk state before it: the memo keeps the outcome under exactly those
// inputs and hands it back only for inputs equal to them.
#pragma once

#include <cstdint>

#include "conout/edit_list.hpp"

namespace arith {

// What a walk did, to the record and to the walk state.
struct remembered_walk {
    edit_list_walk before; // the walk state it started from
    walk_effects effects;
    edit_list_walk after; // the walk state it left
};

// On by default. Turned off, nothing is recalled or remembered, so every
// start and walk is made as written (tests compare the two).
void set_edit_list_memo_enabled(bool enabled);
// Forgets everything remembered; the switch stays as it is.
void reset_edit_list_memo();
// Starts and walks recalled since the last reset (for tests).
std::uint32_t edit_list_memo_recalls();

// The walk state a start of `s`'s list under `s`'s rules left, when it is
// remembered; nullptr otherwise.
const edit_list_walk* recall_edit_list_start(const edit_list_state& s);
// A start just made: `s.walk` is the state it left. Its list becomes the
// memo's key, and the walks remembered under another key are forgotten. A
// list too long to keep is not remembered.
void remember_edit_list_start(const edit_list_state& s);

// A walk remembered over `s`'s list under `s`'s rules from the walk state
// `s.walk`; nullptr when there is none.
const remembered_walk* recall_edit_list_walk(const edit_list_state& s);
// A walk just made from `before`: `s.walk` is the state it left.
void remember_edit_list_walk(const edit_list_state& s, const edit_list_walk& before,
                             const walk_effects& effects);

} // namespace arith
