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
//
// Two things make that cheap without changing what is compared:
// - The key is compared once, when the statement starts. A statement's text
//   and rules are set at its start and never change before its end, and its
//   bytes are the caller's, which no caller changes while its statement
//   runs (an item carries a value, nothing else); so the answer holds for
//   every walk of the statement.
// - The memo follows which remembered walk state the program's walk state
//   is equal to: the one a start or walk just copied in, or the one a walk
//   just made left. From such a state it keeps a link to the walk found,
//   by comparing whole states, to start from an equal one, and takes that
//   link again without comparing. Anything else that changes the walk state
//   tells the memo (forget_edit_list_walk_state), and a link stands only as
//   long as no walk is remembered anew.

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
void set_edit_list_memo_enabled(bool on);
// Forgets everything remembered; the switches stay as they are.
void reset_edit_list_memo();
// Starts and walks recalled since the last reset (for tests).
std::uint32_t edit_list_memo_recalls();

// Off by default. Turned on, every recall made the quick way (through the
// key compared at the start, or a link) is made the plain way too, by
// comparing the key and the whole walk state with each remembered one, and
// each answer that differs is counted (for tests), like each one checked.
void set_edit_list_memo_checking(bool on);
std::uint32_t edit_list_memo_checks();
std::uint32_t edit_list_memo_disagreements();

// A statement starts over `s.text` under `s.rules`. When its list is the
// memo's key, true is returned and the walk state the remembered start left
// is `s.walk` from here on, though not copied in yet: the first walk of the
// statement, found through a link, replaces it at once, so the copy is put
// off until something reads `s.walk`. While it is put off the state's
// pending_repeats is 1, as after every start. Otherwise false, and the start
// must be made.
bool recall_edit_list_start(const edit_list_state& s);
// True while a recalled start's walk state is not yet copied into `s.walk`.
bool edit_list_start_deferred();
// True while any remembered walk state `s.walk` stands for is not yet copied
// in: a recalled start's, or the one put off below.
bool edit_list_walk_state_deferred();
// `known`, just recalled, is the end operation's walk, which ends no record
// (its blanks already replayed): its after state becomes `s.walk` from here
// on without being copied in, until something reads `s.walk` or a start
// replaces it.
void put_off_edit_list_walk_state(const remembered_walk& known);
// Copies the walk state put off, whichever it is, into `s.walk` if it is not
// yet there.
void take_deferred_edit_list_walk_state(edit_list_state& s);
// A start just made: `s.walk` is the state it left. Its list becomes the
// memo's key, and the walks remembered under another key are forgotten. A
// list too long to keep is not remembered, and the statement's walks are
// then neither recalled nor remembered.
void remember_edit_list_start(const edit_list_state& s);

// A walk remembered over the statement's list from the walk state `s.walk`;
// nullptr when there is none, and then a walk state put off has been copied
// in. The caller replays its effects and then copies its `after` into
// `s.walk`, which the memo counts on from here.
const remembered_walk* recall_edit_list_walk(edit_list_state& s);
// A walk just made from `before`: `s.walk` is the state it left.
void remember_edit_list_walk(const edit_list_state& s, const edit_list_walk& before,
                             const walk_effects& effects);

// The walk state was changed other than by a start or a walk: it is no
// longer known to equal a remembered one.
void forget_edit_list_walk_state();
// The walk state's data_seen was set false, and nothing else changed.
void note_edit_list_data_seen_cleared();

} // namespace arith
