#include "conout/edit_list.hpp"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "base/build.hpp"
#include "base/report.hpp"
#include "conout/record.hpp"

namespace arith {

edit_list_state edit_list{.list_text = nullptr,
                          .text_length = 0,
                          .limit = 0,
                          .readable = 0,
                          .position = 1,
                          .token = {},
                          .letter = ')',
                          .pending_repeats = 1,
                          .width = 0,
                          .fraction_digits = 0,
                          .depth = 1,
                          .group_repeats = {},
                          .group_start = {},
                          .reversion_position = 1,
                          .reversion_depth = 1,
                          .reversion_repeats = 1,
                          .data_seen = false,
                          .group_has_data = false};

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
void read_f_descriptor(std::int16_t repeats) {
    edit_list_state& s = edit_list;
    const std::int16_t w = expect_number(edit_code::no_width);
    if (w < 1) {
        fail(edit_code::zero_width);
    }
    expect_character('.', edit_code::no_point);
    const std::int16_t d = expect_number(edit_code::no_fraction);
    s.width = w;
    s.fraction_digits = d;
    s.letter = 'F';
    s.pending_repeats = repeats;
    s.data_seen = true;
    s.group_has_data = true;
    if (repeats < 1) {
        fail(edit_code::zero_repeat);
    }
}

// What a walk did to the record: the blanks of the X descriptors it passed,
// and the records it ended on the way (at the outer parenthesis, when an
// item finds no F descriptor left), with the blanks that came after.
struct walk_effects {
    std::uint64_t blanks;           // before the first record end, if any
    std::uint32_t records_ended;    // 0, or 1 for a walk that went round
    std::uint64_t blanks_after_end; // after the last record end
};

// A ")" without a count. Returns true when the walk stops (the outer
// parenthesis with no F descriptor seen), false when it goes on.
bool close_group(walk_effects& effects) {
    edit_list_state& s = edit_list;
    // Step 1: the last level-2 group that holds an F descriptor becomes the
    // reversion point, with its full repeat count, when it first closes.
    if (s.depth == 2 && s.group_has_data && s.group_start[2] != s.reversion_position) {
        s.reversion_position = s.group_start[2];
        s.reversion_depth = 2;
        s.reversion_repeats = s.group_repeats[2];
    }
    // Step 2: another pass of this group.
    if (s.group_repeats[s.depth] > 1) {
        s.group_repeats[s.depth] = static_cast<std::int16_t>(s.group_repeats[s.depth] - 1);
        s.position = s.group_start[s.depth];
        return false;
    }
    // Step 3: back to the enclosing level.
    if (s.depth > 1) {
        s.depth = static_cast<std::uint8_t>(s.depth - 1);
        return false;
    }
    // Step 4: the outer parenthesis.
    if (!s.data_seen) {
        s.letter = ')';
        return true;
    }
    // More items than one pass serves: this record is done and the list
    // starts again at the reversion point.
    end_record();
    effects.records_ended += 1;
    s.depth = s.reversion_depth;
    s.position = s.reversion_position;
    s.group_repeats[s.depth] = s.reversion_repeats;
    s.group_start[s.depth] = s.reversion_position;
    return false;
}

// The readers below work on a copy of `position` held in a register and
// store it back once per token. A failure ends the run, so a position left
// unstored on that path is never seen.

// Getting a character: past the readable positions is 1200. `readable`
// folds the limit and the text's length into one bound, and the unsigned
// comparison also refuses a position below 1.
char take_character(const edit_list_state& s, std::int32_t& position) {
    if (static_cast<std::uint32_t>(position - 1) >= s.readable) {
        fail(edit_code::past_limit);
    }
    const char c = s.list_text[position - 1];
    position += 1;
    return c;
}

// Getting a significant character: blanks skipped, lower case folded.
char take_significant_character(const edit_list_state& s, std::int32_t& position) {
    char c = take_character(s, position);
    while (c == ' ') {
        c = take_character(s, position);
    }
    if (c >= 'a' && c <= 'z') {
        c = static_cast<char>(c - 'a' + 'A');
    }
    return c;
}

} // namespace

const edit_list_token& next_list_token() {
    edit_list_state& s = edit_list;
    std::int32_t position = s.position;
    char c = take_significant_character(s, position);
    if (!is_digit(c)) {
        s.position = position;
        s.token = edit_list_token{.is_number = false, .character = c, .number = 0};
        return s.token;
    }
    // The number is built in 16 bits and wraps, as the list's numbers always
    // have; blanks between its digits are skipped like anywhere else.
    std::uint16_t value = 0;
    while (is_digit(c)) {
        value = static_cast<std::uint16_t>(value * 10u + static_cast<unsigned>(c - '0'));
        c = take_significant_character(s, position);
    }
    // The character that ended the number is read again as the next token.
    s.position = position - 1;
    s.token = edit_list_token{.is_number = true, .character = 0, .number = as_int16(value)};
    return s.token;
}

namespace {

// The walks a statement makes are the same every time the same statement
// runs. The first one starts from the state start_edit_list leaves, a
// function of the list's readable bytes; it reads nothing but those bytes, it
// fails only past `readable` or on those bytes, and the build enters it only
// through the X rule. A later walk that starts with data_seen false (the one
// of the end operation) starts from the state the first left, with its F
// descriptor's repeats used up (pending_repeats 1) and data_seen false: a
// function of the same things. With data_seen false a walk stops at the outer
// ")" instead of ending a record, so the one effect of such a walk on the
// record is the blanks of the X descriptors it passes.
//
// The start itself, the "(" and the levels set up, is a function of the
// bytes and `readable` alone, and it too fails only on them.
//
// So the start and the walks of the last statement are remembered, as long
// as each walk starts with data_seen false, with the bytes, `readable` and
// the X rule as their key. A statement with an equal key gets the remembered
// start and then, walk by walk, the remembered state and the same number of
// blanks in one piece, which the record layer appends and flushes exactly as
// it would the pieces. A start or a walk that fails ends the run and is never
// remembered.
//
// A walk that starts with data_seen set (an item after the first) starts
// from wherever the walk before it stopped, so it is remembered together
// with the whole state it started from, and replayed only for a walk of the
// same key that starts from an equal state. Such a walk may also go round
// the list: its effects are the blanks before the outer ")", the end of the
// record there, and the blanks after the reversion point. One such walk is
// remembered: in a statement of many items under one list it is the same
// walk every time.
constexpr std::size_t remembered_text_size = 32;
// The item's walk and the end operation's walk of a one-item statement.
constexpr int remembered_walks = 2;
// Walks that put more blanks than this are not worth remembering.
constexpr std::uint64_t remembered_blanks_limit = 1u << 20;

struct remembered_walk {
    walk_effects effects;
    edit_list_state after; // the state the walk left
};

struct resumed_walk {
    bool known;
    edit_list_state before; // the state the walk started from
    remembered_walk walk;
};

struct statement_memo {
    int walks_known; // 0 to remembered_walks; 0 means nothing is remembered
    bool key_set;    // the fields below hold a list that started well
    bool x_needs_count;
    std::uint32_t readable;
    char text[remembered_text_size]; // the readable bytes of the list
    edit_list_state start;           // the state start_edit_list left
    remembered_walk walks[remembered_walks];
    resumed_walk resumed;
};

statement_memo memo{};

// True while the current statement's list is the memo's key.
bool statement_keyed = false;

// The walks of the current statement that were replayed or remembered, or
// -1 once one was made as usual: the next walk of the statement follows the
// memo only while every walk before it did.
int walks_followed = -1;

// The walk: a descriptor at a time, each with its optional repeat count, is
// read and carried out, until an F descriptor or the outer parenthesis ends
// it. Returns what it did to the record.
walk_effects walk_to_data_descriptor(edit_list_state& s, bool x_needs_count) {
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
            if (!counted && x_needs_count) {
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
            if (s.depth >= edit_list_max_depth) {
                fail(edit_code::too_deep);
            }
            if (s.depth == 1) {
                s.group_has_data = false;
            }
            s.depth = static_cast<std::uint8_t>(s.depth + 1);
            s.group_repeats[s.depth] = repeats;
            s.group_start[s.depth] = s.position;
            break;
        case ')':
            if (counted) {
                fail(edit_code::count_before_close);
            }
            if (close_group(effects)) {
                return effects;
            }
            break;
        case 'F':
            read_f_descriptor(repeats);
            return effects;
        case '.':
            fail(edit_code::point_as_descriptor);
        default:
            fail(edit_code::not_a_descriptor);
        }
    }
}

bool key_matches(const edit_list_state& s, bool x_needs_count) {
    return memo.key_set && memo.readable == s.readable && memo.x_needs_count == x_needs_count &&
           std::memcmp(memo.text, s.list_text, s.readable) == 0;
}

bool key_can_be_kept(const edit_list_state& s) {
    return s.readable > 0 && s.readable <= remembered_text_size;
}

void set_key(const edit_list_state& s, bool x_needs_count) {
    memo.key_set = true;
    memo.walks_known = 0;
    memo.resumed.known = false;
    memo.x_needs_count = x_needs_count;
    memo.readable = s.readable;
    std::memcpy(memo.text, s.list_text, s.readable);
}

// Two states of one list that every walk from them treats alike: all that a
// walk reads or leaves, that is everything but where the text is.
bool same_walk_state(const edit_list_state& a, const edit_list_state& b) {
    return a.readable == b.readable && a.position == b.position &&
           a.token.is_number == b.token.is_number && a.token.character == b.token.character &&
           a.token.number == b.token.number && a.letter == b.letter &&
           a.pending_repeats == b.pending_repeats && a.width == b.width &&
           a.fraction_digits == b.fraction_digits && a.depth == b.depth &&
           std::equal(std::begin(a.group_repeats), std::end(a.group_repeats),
                      std::begin(b.group_repeats)) &&
           std::equal(std::begin(a.group_start), std::end(a.group_start),
                      std::begin(b.group_start)) &&
           a.reversion_position == b.reversion_position && a.reversion_depth == b.reversion_depth &&
           a.reversion_repeats == b.reversion_repeats && a.data_seen == b.data_seen &&
           a.group_has_data == b.group_has_data;
}

// A remembered state on this statement's text.
void restore_state(edit_list_state& s, const edit_list_state& remembered) {
    const char* const text = s.list_text;
    const std::size_t text_length = s.text_length;
    const std::int16_t limit = s.limit;
    s = remembered;
    s.list_text = text;
    s.text_length = text_length;
    s.limit = limit;
}

// The effects come in the walk's order: its blanks, the end of the record
// when it went round, the blanks after; then the state it left.
void replay_walk(edit_list_state& s, const remembered_walk& walk) {
    const walk_effects& effects = walk.effects;
    if (effects.blanks > 0) {
        put_blanks(static_cast<std::size_t>(effects.blanks));
    }
    if (effects.records_ended != 0) {
        end_record();
        if (effects.blanks_after_end > 0) {
            put_blanks(static_cast<std::size_t>(effects.blanks_after_end));
        }
    }
    restore_state(s, walk.after);
}

bool worth_remembering(const walk_effects& effects) {
    return effects.blanks <= remembered_blanks_limit && effects.records_ended <= 1 &&
           effects.blanks_after_end <= remembered_blanks_limit;
}

// The walk numbered `index` of a statement that has followed the memo so far
// and starts with data_seen false: replayed when it is known, otherwise made
// and remembered. The memo holds this statement's key (start_edit_list saw
// to it).
void follow_memo(edit_list_state& s, bool x_needs_count, int index) {
    if (index < memo.walks_known) {
        replay_walk(s, memo.walks[index]);
        walks_followed = index + 1;
        return;
    }
    const walk_effects effects = walk_to_data_descriptor(s, x_needs_count);
    if (!worth_remembering(effects)) {
        walks_followed = -1;
        return;
    }
    memo.walks[index] = remembered_walk{.effects = effects, .after = s};
    memo.walks_known = index + 1;
    walks_followed = index + 1;
}

// A walk of this statement's key that starts with data_seen set: replayed
// when it starts from the remembered state, otherwise made and remembered.
void follow_resumed(edit_list_state& s, bool x_needs_count) {
    resumed_walk& resumed = memo.resumed;
    if (resumed.known && same_walk_state(s, resumed.before)) {
        replay_walk(s, resumed.walk);
        return;
    }
    const edit_list_state before = s;
    resumed.known = false;
    const walk_effects effects = walk_to_data_descriptor(s, x_needs_count);
    if (worth_remembering(effects)) {
        resumed.before = before;
        resumed.walk = remembered_walk{.effects = effects, .after = s};
        resumed.known = true;
    }
}

} // namespace

void start_edit_list(const char* text, std::size_t text_length, std::int16_t limit) {
    edit_list_state& s = edit_list;
    s.list_text = text;
    s.text_length = text_length;
    s.limit = limit;
    // The limit is what the statement allows; the text length is what the
    // list really holds. Either one ends the reading.
    std::uint32_t readable = 0;
    if (text != nullptr && limit > 0) {
        readable = static_cast<std::uint32_t>(limit);
        if (text_length < readable) {
            readable = static_cast<std::uint32_t>(text_length);
        }
    }
    s.readable = readable;
    const bool x_needs_count = current_build().x_needs_count;
    if (key_matches(s, x_needs_count)) {
        restore_state(s, memo.start);
        statement_keyed = true;
        walks_followed = 0;
        return;
    }
    s.position = 1;
    expect_character('(', edit_code::no_open_parenthesis);
    s.depth = 1;
    s.group_repeats[1] = 1;
    s.group_start[1] = s.position;
    s.reversion_position = s.position;
    s.reversion_depth = 1;
    s.reversion_repeats = 1;
    s.pending_repeats = 1;
    s.letter = 0;
    s.data_seen = false;
    s.group_has_data = false;
    // Nothing is left from an earlier statement, not even where it is never
    // read (the width after a list without F, the levels the list does not
    // open): the state after the first walk depends on this statement alone.
    s.width = 0;
    s.fraction_digits = 0;
    for (std::uint8_t level = 2; level <= edit_list_max_depth; ++level) {
        s.group_repeats[level] = 0;
        s.group_start[level] = 0;
    }
    if (!key_can_be_kept(s)) {
        statement_keyed = false;
        walks_followed = -1;
        return;
    }
    set_key(s, x_needs_count);
    memo.start = s;
    statement_keyed = true;
    walks_followed = 0;
}

void next_data_descriptor() {
    edit_list_state& s = edit_list;
    // An F descriptor with repeats left serves this item too, with no walk.
    if (s.pending_repeats > 1) {
        s.pending_repeats = static_cast<std::int16_t>(s.pending_repeats - 1);
        return;
    }
    const bool x_needs_count = current_build().x_needs_count;
    if (walks_followed >= 0 && walks_followed < remembered_walks && !s.data_seen) {
        follow_memo(s, x_needs_count, walks_followed);
        return;
    }
    walks_followed = -1;
    if (statement_keyed && s.data_seen) {
        follow_resumed(s, x_needs_count);
        return;
    }
    walk_to_data_descriptor(s, x_needs_count);
}

} // namespace arith
