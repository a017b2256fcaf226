#include "conout/edit_list_walk.hpp"

namespace arith {

namespace {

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

edit_step error_step(std::uint16_t code) {
    return edit_step{.kind = edit_step_kind::error, .code = code};
}

// The readers below work on a copy of `position` and store it back once per
// token. A reader that fails leaves the position unstored: the walk ends
// with the error.

// Getting a character: false past the readable positions (1200).
// `readable` folds the limit and the text's length into one bound, and the
// unsigned comparison also refuses a position below 1.
bool take_character(const edit_list_text& text, std::int32_t& position, char& c) {
    if (static_cast<std::uint32_t>(position - 1) >= text.readable) {
        return false;
    }
    c = text.list_text[position - 1];
    position += 1;
    return true;
}

// Getting a significant character: blanks skipped, lower case folded.
bool take_significant_character(const edit_list_text& text, std::int32_t& position, char& c) {
    do {
        if (!take_character(text, position, c)) {
            return false;
        }
    } while (c == ' ');
    if (c >= 'a' && c <= 'z') {
        c = static_cast<char>(c - 'a' + 'A');
    }
    return true;
}

// Getting a token into w.token; false past the readable positions.
bool next_token(edit_list_walk& w, const edit_list_text& text) {
    std::int32_t position = w.position;
    char c = 0;
    if (!take_significant_character(text, position, c)) {
        return false;
    }
    if (!is_digit(c)) {
        w.position = position;
        w.token = edit_list_token{.is_number = false, .character = c, .number = 0};
        return true;
    }
    // The number is built in 16 bits and wraps, as the list's numbers always
    // have; blanks between its digits are skipped like anywhere else.
    std::uint16_t value = 0;
    while (is_digit(c)) {
        value = static_cast<std::uint16_t>(value * 10u + static_cast<unsigned>(c - '0'));
        if (!take_significant_character(text, position, c)) {
            return false;
        }
    }
    // The character that ended the number is read again as the next token.
    w.position = position - 1;
    w.token = edit_list_token{.is_number = true, .character = 0, .number = as_int16(value)};
    return true;
}

// Expecting a number: 0 and the number in `n`, or the error code.
std::uint16_t expect_number(edit_list_walk& w, const edit_list_text& text, std::uint16_t code,
                            std::int16_t& n) {
    if (!next_token(w, text)) {
        return edit_code::past_limit;
    }
    if (!w.token.is_number) {
        return code;
    }
    n = w.token.number;
    return 0;
}

// Expecting the character `wanted`: 0, or the error code.
std::uint16_t expect_character(edit_list_walk& w, const edit_list_text& text, char wanted,
                               std::uint16_t code) {
    if (!next_token(w, text)) {
        return edit_code::past_limit;
    }
    if (w.token.is_number || w.token.character != wanted) {
        return code;
    }
    return 0;
}

// The F descriptor after its letter: w "." d, then the repeat count check.
edit_step read_f_descriptor(edit_list_walk& w, const edit_list_text& text, std::int16_t repeats) {
    std::int16_t width = 0;
    std::int16_t d = 0;
    if (const std::uint16_t code = expect_number(w, text, edit_code::no_width, width)) {
        return error_step(code);
    }
    if (width < 1) {
        return error_step(edit_code::zero_width);
    }
    if (const std::uint16_t code = expect_character(w, text, '.', edit_code::no_point)) {
        return error_step(code);
    }
    if (const std::uint16_t code = expect_number(w, text, edit_code::no_fraction, d)) {
        return error_step(code);
    }
    if (repeats < 1) {
        return error_step(edit_code::zero_repeat);
    }
    w.width = width;
    w.fraction_digits = d;
    w.letter = 'F';
    w.pending_repeats = repeats;
    w.data_seen = true;
    w.group_has_data = true;
    w.quiet_from = static_cast<std::uint8_t>(w.depth + 1);
    return edit_step{
        .kind = edit_step_kind::field, .width = width, .fraction_digits = d, .repeats = repeats};
}

// What a ")" without a count comes to.
enum class close_outcome : std::uint8_t { goes_on, stops, goes_round };

// The steps of a ")" without a count, in order.
//   1. The last level-2 group that holds an F descriptor becomes the
//      reversion point, with its full repeat count, when it first closes.
//   2. A group with repeats left starts its next pass, unless this pass put
//      no blank and reached no F: every other pass would do the same, so
//      they are all passed over at once.
//   3. A group done returns to the enclosing level.
//   4. At the outer parenthesis the walk stops when no F descriptor was
//      seen; otherwise the record is done and reading resumes at the
//      reversion point.
close_outcome close_group(edit_list_walk& w) {
    // 1. The reversion point, at the first close of its group.
    if (w.depth == 2 && w.group_has_data && w.group_start[2] != w.reversion_position) {
        w.reversion_position = w.group_start[2];
        w.reversion_depth = 2;
        w.reversion_repeats = w.group_repeats[2];
    }
    // 2. The group's next pass, or every pass left at once.
    if (w.group_repeats[w.depth] > 1) {
        if (w.quiet_from <= w.depth) {
            w.group_repeats[w.depth] = 1;
        } else {
            w.group_repeats[w.depth] = static_cast<std::int16_t>(w.group_repeats[w.depth] - 1);
            w.position = w.group_start[w.depth];
            w.quiet_from = w.depth;
            return close_outcome::goes_on;
        }
    }
    // 3. Back to the enclosing level.
    if (w.depth > 1) {
        w.depth = static_cast<std::uint8_t>(w.depth - 1);
        if (w.quiet_from > w.depth) {
            w.quiet_from = static_cast<std::uint8_t>(w.depth + 1);
        }
        return close_outcome::goes_on;
    }
    // 4. The outer parenthesis: stop, or resume at the reversion point.
    if (!w.data_seen) {
        w.letter = ')';
        return close_outcome::stops;
    }
    w.depth = w.reversion_depth;
    w.position = w.reversion_position;
    w.group_repeats[w.depth] = w.reversion_repeats;
    w.group_start[w.depth] = w.reversion_position;
    w.quiet_from = w.depth;
    return close_outcome::goes_round;
}

} // namespace

std::uint16_t start_walk(edit_list_walk& w, const edit_list_text& text) {
    w = edit_list_walk{};
    if (const std::uint16_t code = expect_character(w, text, '(', edit_code::no_open_parenthesis)) {
        return code;
    }
    w.group_repeats[1] = 1;
    w.group_start[1] = w.position;
    w.reversion_position = w.position;
    w.letter = 0;
    return 0;
}

// A descriptor at a time, each with its optional repeat count, is read and
// carried out, until one comes to a step.
edit_step walk_step(edit_list_walk& w, const edit_list_text& text, const edit_list_rules& rules) {
    for (;;) {
        // An optional repeat count, then the descriptor.
        std::int16_t repeats = 1;
        bool counted = false;
        if (!next_token(w, text)) {
            return error_step(edit_code::past_limit);
        }
        if (w.token.is_number) {
            repeats = w.token.number;
            counted = true;
            if (!next_token(w, text)) {
                return error_step(edit_code::past_limit);
            }
        }
        // By the descriptor. A number cannot follow a number (the reader
        // takes every digit into one), so the token is a character here.
        switch (w.token.character) {
        case 'X':
            if (!counted && rules.x_needs_count) {
                return error_step(edit_code::x_without_count);
            }
            // A count that wrapped below 1 moves nowhere.
            if (repeats > 0) {
                w.quiet_from = static_cast<std::uint8_t>(w.depth + 1);
                return edit_step{.kind = edit_step_kind::blanks,
                                 .blanks = static_cast<std::uint32_t>(repeats)};
            }
            break;
        case ',':
            if (counted) {
                return error_step(edit_code::count_before_comma);
            }
            break;
        case '(':
            if (w.depth >= edit_list_max_depth) {
                return error_step(edit_code::too_deep);
            }
            if (w.depth == 1) {
                w.group_has_data = false;
            }
            w.depth = static_cast<std::uint8_t>(w.depth + 1);
            w.group_repeats[w.depth] = repeats;
            w.group_start[w.depth] = w.position;
            if (w.quiet_from > w.depth) {
                w.quiet_from = w.depth;
            }
            break;
        case ')':
            if (counted) {
                return error_step(edit_code::count_before_close);
            }
            if (const close_outcome o = close_group(w); o != close_outcome::goes_on) {
                return edit_step{.kind = edit_step_kind::list_end};
            }
            break;
        case 'F':
            return read_f_descriptor(w, text, repeats);
        case '.':
            return error_step(edit_code::point_as_descriptor);
        default:
            return error_step(edit_code::not_a_descriptor);
        }
    }
}

bool same_walk_ahead(const edit_list_walk& a, const edit_list_walk& b) {
    if (a.position != b.position || a.depth != b.depth ||
        a.reversion_position != b.reversion_position || a.reversion_depth != b.reversion_depth ||
        a.reversion_repeats != b.reversion_repeats || a.data_seen != b.data_seen ||
        a.group_has_data != b.group_has_data || a.quiet_from != b.quiet_from) {
        return false;
    }
    for (std::uint8_t level = 1; level <= a.depth; ++level) {
        if (a.group_repeats[level] != b.group_repeats[level] ||
            a.group_start[level] != b.group_start[level]) {
            return false;
        }
    }
    return true;
}

} // namespace arith
