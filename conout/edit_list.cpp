#include "conout/edit_list.hpp"

#include "base/build.hpp"
#include "base/report.hpp"
#include "conout/io_report.hpp"
#include "conout/record.hpp"

namespace arith {

edit_list_state edit_list{};

namespace {

[[noreturn]] void fail(std::uint16_t code) {
    report_operation_error(code, category::data_format);
}

void put_run_of_blanks(std::uint64_t count) {
    put_blanks(static_cast<std::size_t>(count));
}

// The walk of a list that has no table: each step carried out as the walk
// of the list's text comes to it.
data_descriptor read_to_next(edit_list_walk& w, const edit_list_text& text,
                             const edit_list_rules& rules) {
    for (;;) {
        const edit_step step = walk_step(w, text, rules);
        switch (step.kind) {
        case edit_step_kind::blanks:
            put_run_of_blanks(step.blanks);
            break;
        case edit_step_kind::field:
            return {.found = true, .width = step.width, .fraction_digits = step.fraction_digits};
        case edit_step_kind::list_end:
            if (!w.data_seen) {
                return {.found = false, .width = 0, .fraction_digits = 0};
            }
            end_record();
            break;
        case edit_step_kind::error:
            fail(step.code);
        }
    }
}

// The same walk over the list's table: the steps by index.
data_descriptor table_to_next(edit_table_walk& at, const edit_list_table& table) {
    for (;;) {
        const edit_step& step = table.steps[at.index];
        at.index = static_cast<std::uint16_t>(at.index + 1);
        switch (step.kind) {
        case edit_step_kind::blanks:
            put_run_of_blanks(step.blanks);
            break;
        case edit_step_kind::field:
            at.pending_repeats = step.repeats;
            at.width = step.width;
            at.fraction_digits = step.fraction_digits;
            at.data_seen = true;
            return {.found = true, .width = step.width, .fraction_digits = step.fraction_digits};
        case edit_step_kind::list_end:
            if (!at.data_seen) {
                return {.found = false, .width = 0, .fraction_digits = 0};
            }
            end_record();
            at.index = step.resume;
            break;
        case edit_step_kind::error:
            fail(step.code);
        }
    }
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
    s.rules = edit_list_rules{.x_needs_count = current_build().x_needs_count};
    s.at = edit_table_walk{};
    if (translated_from(s.table, s.text, s.rules)) {
        s.tabled = s.table.count != 0;
        if (s.tabled) {
            return;
        }
    }
    // A list met for the first time is started as written, and translated
    // from there; one whose table does not fit is read as written.
    if (const std::uint16_t code = start_walk(s.walk, s.text)) {
        fail(code);
    }
    if (!translated_from(s.table, s.text, s.rules)) {
        translate_edit_list(s.table, s.text, s.rules, s.walk);
    }
    s.tabled = s.table.count != 0;
}

data_descriptor next_data_descriptor() {
    edit_list_state& s = edit_list;
    // An F descriptor with repeats left serves this item too, with no walk.
    if (s.tabled) {
        if (s.at.pending_repeats > 1) {
            s.at.pending_repeats = static_cast<std::int16_t>(s.at.pending_repeats - 1);
            return {.found = true, .width = s.at.width, .fraction_digits = s.at.fraction_digits};
        }
        return table_to_next(s.at, s.table);
    }
    if (s.walk.pending_repeats > 1) {
        s.walk.pending_repeats = static_cast<std::int16_t>(s.walk.pending_repeats - 1);
        return {.found = true, .width = s.walk.width, .fraction_digits = s.walk.fraction_digits};
    }
    return read_to_next(s.walk, s.text, s.rules);
}

void next_data_descriptor_after_items() {
    // With data_seen false the walk stops at the outer parenthesis instead
    // of going round the list.
    edit_list.at.data_seen = false;
    edit_list.walk.data_seen = false;
    (void)next_data_descriptor();
}

} // namespace arith
