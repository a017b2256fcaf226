#include "conout/edit_list_table.hpp"

#include <cstring>

namespace arith {

namespace {

// A run of blanks longer than this is not kept: the list is read as it
// stands (its walk writes that many blanks anyway, and translating it would
// take as many steps).
constexpr std::uint32_t longest_blank_run = 1u << 16;
// The states reading resumed from at the outer ")": the walk comes round to
// one of the first of them at the latest once the reversion point settles.
constexpr std::size_t resume_states = 4;

bool fits(const edit_list_text& text) {
    return text.readable <= edit_table_text_size;
}

// The walk from `started` to its end, into the table; false when it does
// not fit.
bool take_steps(edit_list_table& table, const edit_list_text& text, const edit_list_rules& rules,
                const edit_list_walk& started) {
    edit_list_walk w = started;
    edit_list_walk resumed_from[resume_states];
    std::uint16_t resumed_at[resume_states]{};
    std::size_t resumes = 0;
    for (;;) {
        edit_step step = walk_step(w, text, rules);
        // Blanks that follow blanks are one run.
        if (step.kind == edit_step_kind::blanks && table.count > 0 &&
            table.steps[table.count - 1].kind == edit_step_kind::blanks) {
            edit_step& run = table.steps[table.count - 1];
            run.blanks += step.blanks;
            if (run.blanks > longest_blank_run) {
                return false;
            }
            continue;
        }
        if (table.count == edit_table_size || step.blanks > longest_blank_run) {
            return false;
        }
        if (step.kind == edit_step_kind::list_end && w.data_seen) {
            // The record ends and reading resumes: at a step taken before,
            // when the walk resumed from the same state before.
            for (std::size_t i = 0; i < resumes; ++i) {
                if (same_walk_ahead(w, resumed_from[i])) {
                    step.resume = resumed_at[i];
                    table.steps[table.count++] = step;
                    return true;
                }
            }
            if (resumes == resume_states) {
                return false;
            }
            step.resume = static_cast<std::uint16_t>(table.count + 1);
            resumed_from[resumes] = w;
            resumed_at[resumes] = step.resume;
            resumes += 1;
        }
        table.steps[table.count++] = step;
        // A failure, and the outer ")" with no F descriptor before it, end
        // every walk that comes to them.
        if (step.kind == edit_step_kind::error ||
            (step.kind == edit_step_kind::list_end && !w.data_seen)) {
            return true;
        }
    }
}

// The bytes compared eight at a time, then one at a time: a list is a few
// words long, shorter than a call of the library's comparison takes.
bool same_bytes(const char* a, const char* b, std::size_t count) {
    for (; count >= 8; count -= 8, a += 8, b += 8) {
        std::uint64_t x = 0;
        std::uint64_t y = 0;
        std::memcpy(&x, a, 8);
        std::memcpy(&y, b, 8);
        if (x != y) {
            return false;
        }
    }
    for (; count > 0; --count, ++a, ++b) {
        if (*a != *b) {
            return false;
        }
    }
    return true;
}

} // namespace

bool translated_from(const edit_list_table& table, const edit_list_text& text,
                     const edit_list_rules& rules) {
    return table.translated && table.readable == text.readable && table.rules == rules &&
           same_bytes(table.text, text.list_text, text.readable);
}

void translate_edit_list(edit_list_table& table, const edit_list_text& text,
                         const edit_list_rules& rules, const edit_list_walk& started) {
    table.translated = fits(text);
    table.readable = text.readable;
    table.rules = rules;
    table.count = 0;
    if (!table.translated) {
        return;
    }
    if (text.readable > 0) {
        std::memcpy(table.text, text.list_text, text.readable);
    }
    if (!take_steps(table, text, rules, started)) {
        table.count = 0;
    }
}

} // namespace arith
