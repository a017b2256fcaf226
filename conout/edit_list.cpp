#include "conout/edit_list.hpp"

#include "conout/record.hpp"
#include "runtime/build.hpp"
#include "runtime/report.hpp"

namespace arith {

edit_list_state edit_list{.list_text = nullptr,
                          .text_length = 0,
                          .limit = 0,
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

// A ")" without a count. Returns true when the walk stops (the outer
// parenthesis with no F descriptor seen), false when it goes on.
bool close_group() {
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
    s.depth = s.reversion_depth;
    s.position = s.reversion_position;
    s.group_repeats[s.depth] = s.reversion_repeats;
    s.group_start[s.depth] = s.reversion_position;
    return false;
}

} // namespace

char next_list_character() {
    edit_list_state& s = edit_list;
    // The limit is what the statement allows; the text length is what the
    // list really holds. Either one ends the reading.
    if (s.position < 1 || s.position > s.limit || s.list_text == nullptr ||
        static_cast<std::size_t>(s.position) > s.text_length) {
        fail(edit_code::past_limit);
    }
    const char c = s.list_text[s.position - 1];
    s.position += 1;
    return c;
}

char next_significant_character() {
    char c = next_list_character();
    while (c == ' ') {
        c = next_list_character();
    }
    if (c >= 'a' && c <= 'z') {
        c = static_cast<char>(c - 'a' + 'A');
    }
    return c;
}

const edit_list_token& next_list_token() {
    edit_list_state& s = edit_list;
    char c = next_significant_character();
    if (!is_digit(c)) {
        s.token = edit_list_token{.is_number = false, .character = c, .number = 0};
        return s.token;
    }
    // The number is built in 16 bits and wraps, as the list's numbers always
    // have; blanks between its digits are skipped like anywhere else.
    std::uint16_t value = 0;
    while (is_digit(c)) {
        value = static_cast<std::uint16_t>(value * 10u + static_cast<unsigned>(c - '0'));
        c = next_significant_character();
    }
    // The character that ended the number is read again as the next token.
    s.position -= 1;
    s.token = edit_list_token{.is_number = true, .character = 0, .number = as_int16(value)};
    return s.token;
}

void start_edit_list(const char* text, std::size_t text_length, std::int16_t limit) {
    edit_list_state& s = edit_list;
    s.list_text = text;
    s.text_length = text_length;
    s.limit = limit;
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
}

void next_data_descriptor() {
    edit_list_state& s = edit_list;
    // Step 0: the current F descriptor still serves this item.
    if (s.pending_repeats > 1) {
        s.pending_repeats = static_cast<std::int16_t>(s.pending_repeats - 1);
        return;
    }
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
            if (!counted && current_build().x_needs_count) {
                fail(edit_code::x_without_count);
            }
            // A count that wrapped below 1 moves nowhere.
            if (repeats > 0) {
                put_blanks(static_cast<std::size_t>(repeats));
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
            if (close_group()) {
                return;
            }
            break;
        case 'F':
            read_f_descriptor(repeats);
            return;
        case '.':
            fail(edit_code::point_as_descriptor);
        default:
            fail(edit_code::not_a_descriptor);
        }
    }
}

} // namespace arith
