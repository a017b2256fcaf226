// The two programs are one run-time support with a handful of different
// choices. Every one of those choices is a field of build_description, and
// the two descriptions below the struct are the whole list: a routine that
// behaves differently per program reads its field here and nowhere else.
#pragma once

#include <cstdint>

#include "base/base_state.hpp"
#include "base/category.hpp"

namespace arith {

enum class conversion_method : std::uint8_t {
    // Integer estimate of the decimal exponent, powers of ten by octal digit,
    // sixteen exact digits of a biased fraction.
    octal_powers,
    // log10(2) estimate, an 18-digit integer from a power-of-ten table,
    // rounded to sixteen digits.
    power_table,
};

enum class numbered_spacing : std::uint8_t {
    blank_after_each_word,  // "REAL divide by zero "
    blank_before_each_word, // " REAL divide by zero "
};

struct build_description {
    const char* name;

    // Start-up and termination.
    bool reads_no87;                    // consults "NO87=" in the environment
    bool guards_static_data;            // check byte over the start of static data
    bool interrupt_runs_termination;    // console interrupt: termination sequence, or default
    bool console_write_reports_failure; // a failed or short console write ends the run;
                                        // otherwise the run goes on and exits with 1

    // Console records.
    bool zero_control_first_record_is_line_end; // "0" before any output: only the owed line end
    bool unit_error_silences_line_ends;         // no carriage control or closing line end while
                                                // the unit carries an error

    // Number fields.
    conversion_method method;
    bool ind_needs_sign;           // "1#IND" only for the negative indefinite NaN
    bool writes_marker_fields;     // infinities and NaNs as "*#INF***" fields
    std::int16_t field_capacity;   // longest number text that can be built
    std::int16_t list_fixed_width; // list-directed fixed form
    bool list_zero_in_fixed_form;  // list-directed zero as ".0000000"
    bool list_rejects_misfit;      // list-directed text of the wrong width: asterisks

    // Edit lists.
    bool x_needs_count; // "X" without a count is error 1216

    // Error report.
    numbered_spacing spacing;
    const char* lock_or_block_text;           // category 16
    const char* blocking_beside_locking_text; // category 18; nullptr: none
};

inline constexpr build_description arithtest_build{
    .name = "arithtest",
    .reads_no87 = true,
    .guards_static_data = true,
    .interrupt_runs_termination = false,
    .console_write_reports_failure = true,
    .zero_control_first_record_is_line_end = true,
    .unit_error_silences_line_ends = false,
    .method = conversion_method::octal_powers,
    .ind_needs_sign = true,
    .writes_marker_fields = true,
    .field_capacity = 255,
    .list_fixed_width = 17,
    .list_zero_in_fixed_form = true,
    .list_rejects_misfit = false,
    .x_needs_count = false,
    .spacing = numbered_spacing::blank_after_each_word,
    .lock_or_block_text = "Locking",
    .blocking_beside_locking_text = "Blocking",
};

inline constexpr build_description arithtest2_build{
    .name = "arithtest2",
    .reads_no87 = false,
    .guards_static_data = false,
    .interrupt_runs_termination = true,
    .console_write_reports_failure = false,
    .zero_control_first_record_is_line_end = false,
    .unit_error_silences_line_ends = true,
    .method = conversion_method::power_table,
    .ind_needs_sign = false,
    .writes_marker_fields = false,
    .field_capacity = 136,
    .list_fixed_width = 16,
    .list_zero_in_fixed_form = false,
    .list_rejects_misfit = true,
    .x_needs_count = true,
    .spacing = numbered_spacing::blank_before_each_word,
    .lock_or_block_text = "Blocking",
    .blocking_beside_locking_text = nullptr,
};

// The text with which the report names category `c` in `build`; nullptr
// for no error, for a number beyond the categories and for a category the
// program has no text for. Every text is at most 15 bytes.
constexpr const char* category_text(std::uint8_t c, const build_description& build) {
    if (c == category::lock_or_block) {
        return build.lock_or_block_text;
    }
    if (c == category::blocking_beside_locking) {
        return build.blocking_beside_locking_text;
    }
    return shared_category_text(c);
}

// The build whose behaviour the run has (in the floor's state, set by
// select_build only). Chosen once, before anything else runs; tests switch it
// between cases. Every item asks for it, so the question is a load, not a
// call.
inline const build_description& current_build() {
    return *base_run_state.build;
}
void select_build(const build_description& build);

} // namespace arith
