#include "conout/edit_list.hpp"

#include "base/build.hpp"
#include "base/report.hpp"
#include "conout/edit_list_memo.hpp"
#include "conout/io_report.hpp"
#include "conout/record.hpp"

namespace arith {

edit_list_state edit_list{};

namespace {

[[noreturn]] void fail(std::uint16_t code) {
    report_operation_error(code, category::data_format);
}

// Two's-complement reading of a 16-bit pattern, without an out-of-range
// conversion.
std::int16_t as_int16(std::uint16_t bits) {
    if (bits >= 0x8000u) {
        return static_cast<std::int16_t>(static_cast<std::int32_t>(bits) - 0x10000);
    }
    return static_cast<std::int16_t>(bits);
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Reads the next token; a malformed one ends the run through the error
// report. Defined with the character readers below.
const edit_list_token& next_list_token();

// A token must be a number; `code` otherwise.
std::int16_t expect_number(std::uint16_t code) {
    const edit_list_token& t = next_list_token();
    if (!t.is_number) {
        fail(code);
    }
    return t.number;
}

// A token must be the character `wanted`; `code` otherwise.
void expect_character(char wanted, std::uint16_t code) {
    const edit_list_token& t = next_list_token();
    if (t.is_number || t.character != wanted) {
        fail(code);
    }
}

// The F descriptor after its letter: w "." d, then the repeat count check.
void read_f_descriptor(edit_list_walk& w, std::int16_t repeats) {
    const std::int16_t width = expect_number(edit_code::no_width);
    if (width < 1) {
        fail(edit_code::zero_width);
    }
    expect_character('.', edit_code::no_point);
    const std::int16_t d = expect_number(edit_code::no_fraction);
    w.width = width;
    w.fraction_digits = d;
    w.letter = 'F';
    w.pending_repeats = repeats;
    w.data_seen = true;
    w.group_has_data = true;
    if (repeats < 1) {
        fail(edit_code::zero_repeat);
    }
}

// A ")" without a count. Returns true when the walk stops (the outer
// parenthesis with no F descriptor seen), false when it goes on.
bool close_group(edit_list_walk& w, walk_effects& effects) {
    // Step 1: the last level-2 group that holds an F descriptor becomes the
    // reversion point, with its full repeat count, when it first closes.
    if (w.depth == 2 && w.group_has_data && w.group_start[2] != w.reversion_position) {
        w.reversion_position = w.group_start[2];
        w.reversion_depth = 2;
        w.reversion_repeats = w.group_repeats[2];
    }
    // Step 2: another pass of this group.
    if (w.group_repeats[w.depth] > 1) {
        w.group_repeats[w.depth] = static_cast<std::int16_t>(w.group_repeats[w.depth] - 1);
        w.position = w.group_start[w.depth];
        return false;
    }
    // Step 3: back to the enclosing level.
    if (w.depth > 1) {
        w.depth = static_cast<std::uint8_t>(w.depth - 1);
        return false;
    }
    // Step 4: the outer parenthesis.
    if (!w.data_seen) {
        w.letter = ')';
        return true;
    }
    // More items than one pass serves: this record is done and the list
    // starts again at the reversion point.
    end_record();
    effects.records_ended += 1;
    w.depth = w.reversion_depth;
    w.position = w.reversion_position;
    w.group_repeats[w.depth] = w.reversion_repeats;
    w.group_start[w.depth] = w.reversion_position;
    return false;
}

// The readers below work on a copy of `position` held in a register and
// store it back once per token. A failure ends the run, so a position left
// unstored on that path is never seen.

// Getting a character: past the readable positions is 1200. `readable`
// folds the limit and the text's length into one bound, and the unsigned
// comparison also refuses a position below 1.
char take_character(const edit_list_text& text, std::int32_t& position) {
    if (static_cast<std::uint32_t>(position - 1) >= text.readable) {
        fail(edit_code::past_limit);
    }
    const char c = text.list_text[position - 1];
    position += 1;
    return c;
}

// Getting a significant character: blanks skipped, lower case folded.
char take_significant_character(const edit_list_text& text, std::int32_t& position) {
    char c = take_character(text, position);
    while (c == ' ') {
        c = take_character(text, position);
    }
    if (c >= 'a' && c <= 'z') {
        c = static_cast<char>(c - 'a' + 'A');
    }
    return c;
}

const edit_list_token& next_list_token() {
    edit_list_state& s = edit_list;
    edit_list_walk& w = s.walk;
    std::int32_t position = w.position;
    char c = take_significant_character(s.text, position);
    if (!is_digit(c)) {
        w.position = position;
        w.token = edit_list_token{.is_number = false, .character = c, .number = 0};
        return w.token;
    }
    // The number is built in 16 bits and wraps, as the list's numbers always
    // have; blanks between its digits are skipped like anywhere else.
    std::uint16_t value = 0;
    while (is_digit(c)) {
        value = static_cast<std::uint16_t>(value * 10u + static_cast<unsigned>(c - '0'));
        c = take_significant_character(s.text, position);
    }
    // The character that ended the number is read again as the next token.
    w.position = position - 1;
    w.token = edit_list_token{.is_number = true, .character = 0, .number = as_int16(value)};
    return w.token;
}

// The "(" and level 1, from a walk state with nothing left of an earlier
// statement, not even where it is never read (the width after a list
// without F, the levels the list does not open): the state a start leaves
// depends on this statement's list alone.
void read_list_start(edit_list_walk& w) {
    w = edit_list_walk{};
    expect_character('(', edit_code::no_open_parenthesis);
    w.group_repeats[1] = 1;
    w.group_start[1] = w.position;
    w.reversion_position = w.position;
    w.letter = 0;
}

// The walk: a descriptor at a time, each with its optional repeat count, is
// read and carried out, until an F descriptor or the outer parenthesis ends
// it. It reads the list's bytes, the rules and the walk state, and changes
// nothing but the walk state and the record; what it did to the record is
// returned.
walk_effects walk_to_data_descriptor(edit_list_state& s) {
    edit_list_walk& w = s.walk;
    walk_effects effects{};
    for (;;) {
        // Step 1: an optional repeat count, then the descriptor.
        std::int16_t repeats = 1;
        bool counted = false;
        const edit_list_token* t = &next_list_token();
        if (t->is_number) {
            repeats = t->number;
            counted = true;
            t = &next_list_token();
        }
        // Step 2: by the descriptor. A number cannot follow a number (the
        // reader takes every digit into one), so t is a character here.
        switch (t->character) {
        case 'X':
            if (!counted && s.rules.x_needs_count) {
                fail(edit_code::x_without_count);
            }
            // A count that wrapped below 1 moves nowhere.
            if (repeats > 0) {
                put_blanks(static_cast<std::size_t>(repeats));
                (effects.records_ended == 0 ? effects.blanks : effects.blanks_after_end) +=
                    static_cast<std::uint64_t>(repeats);
            }
            break;
        case ',':
            if (counted) {
                fail(edit_code::count_before_comma);
            }
            break;
        case '(':
            if (w.depth >= edit_list_max_depth) {
                fail(edit_code::too_deep);
            }
            if (w.depth == 1) {
                w.group_has_data = false;
            }
            w.depth = static_cast<std::uint8_t>(w.depth + 1);
            w.group_repeats[w.depth] = repeats;
            w.group_start[w.depth] = w.position;
            break;
        case ')':
            if (counted) {
                fail(edit_code::count_before_close);
            }
            if (close_group(w, effects)) {
                return effects;
            }
            break;
        case 'F':
            read_f_descriptor(w, repeats);
            return effects;
        case '.':
            fail(edit_code::point_as_descriptor);
        default:
            fail(edit_code::not_a_descriptor);
        }
    }
}

// What a remembered walk did to the record, done again in the walk's order:
// its blanks, the end of the record when it went round, the blanks after.
// The record layer appends and flushes blanks that come as one count
// exactly as it would the counts of the single X descriptors.
void replay_effects(const walk_effects& effects) {
    if (effects.blanks > 0) {
        put_blanks(static_cast<std::size_t>(effects.blanks));
    }
    if (effects.records_ended != 0) {
        end_record();
        if (effects.blanks_after_end > 0) {
            put_blanks(static_cast<std::size_t>(effects.blanks_after_end));
        }
    }
}

// A remembered walk that ends a record: its effects, then its state.
[[gnu::noinline]] void replay_and_take(edit_list_state& s, const remembered_walk& known) {
    replay_effects(known.effects);
    s.walk = known.after;
}

// A walk made as written, and remembered. Kept out of line, so that a
// replayed walk does not pay for the registers and stack of a walk: about
// 2.5 ns a statement of one item (52 against 49.5 ns) next to the plain
// form, the walk and remember written in next_data_descriptor itself.
[[gnu::noinline]] void walk_and_remember(edit_list_state& s) {
    const edit_list_walk before = s.walk;
    const walk_effects effects = walk_to_data_descriptor(s);
    remember_edit_list_walk(s, before, effects);
}

edit_list_rules rules_of(const build_description& build) {
    return edit_list_rules{.x_needs_count = build.x_needs_count};
}

} // namespace

void start_edit_list(const char* text, std::size_t text_length, std::int16_t limit) {
    edit_list_state& s = edit_list;
    // The limit is what the statement allows; the text length is what the
    // list really holds. Either one ends the reading.
    std::uint32_t readable = 0;
    if (text != nullptr && limit > 0) {
        readable = static_cast<std::uint32_t>(limit);
        if (text_length < readable) {
            readable = static_cast<std::uint32_t>(text_length);
        }
    }
    s.text = edit_list_text{.list_text = text, .readable = readable};
    s.rules = rules_of(current_build());
    if (recall_edit_list_start(s)) {
        return;
    }
    read_list_start(s.walk);
    remember_edit_list_start(s);
}

namespace {

// The walk to the next F descriptor, through the memo where it can. With
// `state_read` false nothing reads the state the walk leaves before the
// next start replaces it, and a remembered one that ends no record is put
// off instead of copied in: about 1 ns a statement of one item (its
// lead over an item of a long statement fell from about 3 ns to 1 to 2 ns).
inline void walk_to_next(edit_list_state& s, bool state_read) {
    // An F descriptor with repeats left serves this item too, with no walk.
    // A state not yet copied in has none left: a start's has none, and the
    // end operation's is put off only when nothing reads it.
    if (!edit_list_walk_state_deferred() && s.walk.pending_repeats > 1) {
        s.walk.pending_repeats = static_cast<std::int16_t>(s.walk.pending_repeats - 1);
        forget_edit_list_walk_state();
        return;
    }
    if (const remembered_walk* known = recall_edit_list_walk(s); known != nullptr) {
        // Most remembered walks end no record: they leave it as it is or
        // put the blanks of an X descriptor (replay_effects reduced to
        // those), and taking their state is then all there is to do, with
        // no call, so that this path saves no registers. The plain form,
        // `replay_effects(known->effects); s.walk = known->after;` for every
        // walk, cost about 1 ns a statement of one item (51.5 against 50.1
        // ns), and the walk over "1x" through the call about 1 ns more
        // (40.5 against 39.7 ns).
        if (known->effects.records_ended == 0) {
            if (known->effects.blanks != 0) {
                put_blanks(static_cast<std::size_t>(known->effects.blanks));
            }
            if (state_read) {
                s.walk = known->after;
            } else {
                put_off_edit_list_walk_state(*known);
            }
            return;
        }
        replay_and_take(s, *known);
        return;
    }
    walk_and_remember(s);
}

} // namespace

void next_data_descriptor() {
    walk_to_next(edit_list, true);
}

void next_data_descriptor_after_items() {
    // With data_seen false the walk stops at the outer parenthesis instead
    // of going round the list.
    take_deferred_edit_list_walk_state(edit_list);
    edit_list.walk.data_seen = false;
    note_edit_list_data_seen_cleared();
    walk_to_next(edit_list, false);
}

} // namespace arith
