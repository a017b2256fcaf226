#include "conout/edit_list.hpp"

#include "base/build.hpp"
#include "base/report.hpp"
#include "conout/console_output_state.hpp"
#include "conout/io_report.hpp"
#include "conout/record.hpp"

namespace arith {

edit_list_state& edit_list = console_output.edit_list;

namespace {

[[noreturn]] void fail(std::uint16_t code) {
    report_operation_error(code, category::data_format);
}

void put_run_of_blanks(std::uint32_t count) {
    put_blanks(static_cast<std::size_t>(count));
}

} // namespace

// Each step carried out as the walk of the list's text comes to it.
data_descriptor edit_list_detail::read_to_next() {
    edit_list_walk& w = edit_list.walk;
    if (w.pending_repeats > 1) {
        w.pending_repeats = static_cast<std::int16_t>(w.pending_repeats - 1);
        return {.found = true, .width = w.width, .fraction_digits = w.fraction_digits};
    }
    for (;;) {
        const edit_step step = walk_step(w, edit_list.text, edit_list.rules);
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

bool edit_list_detail::take_rare_step(edit_table_walk& at, const edit_step& step) {
    switch (step.kind) {
    case edit_step_kind::blanks:
        put_run_of_blanks(step.blanks);
        return true;
    case edit_step_kind::list_end:
        if (!at.data_seen) {
            return false;
        }
        end_record();
        at.index = step.resume;
        return true;
    case edit_step_kind::field:
    case edit_step_kind::error:
        break;
    }
    fail(step.code);
}

namespace {

// A list met for the first time is started as written, and translated from
// there; one whose table does not fit is read as written. Out of line, so
// that a statement over a table does not pay for the registers of a start.
[[gnu::noinline]] void start_as_written(edit_list_state& s) {
    if (const std::uint16_t code = start_walk(s.walk, s.text)) {
        fail(code);
    }
    if (!translated_from(s.table, s.text, s.rules)) {
        translate_edit_list(s.table, s.text, s.rules, s.walk);
    }
    s.tabled = s.table.count != 0;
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
    s.tabled = translated_from(s.table, s.text, s.rules) && s.table.count != 0;
    if (!s.tabled) {
        start_as_written(s);
    }
}

} // namespace arith
