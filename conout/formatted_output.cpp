#include "conout/formatted_output.hpp"

#include "base/bit_layout.hpp"
#include "base/build.hpp"
#include "base/call_context.hpp"
#include "base/report.hpp"
#include "conout/console_unit.hpp"
#include "conout/edit_list.hpp"
#include "conout/io_report.hpp"
#include "conout/number_field_output.hpp"
#include "conout/statement_unit.hpp"
#include "numfmt/conversion.hpp"
#include "numfmt/fixed_field.hpp"
#include "numfmt/number_field.hpp"
#include "numfmt/text_word.hpp"
#include "numfmt/widen.hpp"

namespace arith {

namespace {

// The Fw.d field of a converted record by the plain steps: rounded to the
// digits the field shows, its sign and digit positions chosen, then laid
// out. The record is rounded in place: it is the caller's own copy, and
// handing it over by value would reload, in wide pieces, what the
// conversion has just stored byte by byte.
void put_f_field(decimal_digits& record, std::int32_t w, std::int32_t d) {
    // The layout refuses any text longer than the capacity, whatever the
    // counts (a wrapped d included), so such a field is never built and
    // becomes asterisks. A width above the capacity is no problem: the field
    // is its blanks, kept as a count, then a text within the capacity.
    const field_request request = fixed_field_request(record, w, d, current_build().field_capacity);
    (void)put_number_field(record, request, 0, wider_text::asterisks, [](std::int32_t) {});
}

// The same field of a record of digits, made whole in a word where it is
// short (see short_fixed_field) and the record has room for it: the word is
// stored at the field's end, over the blanks before it. Any other field
// takes the plain steps.
void put_f_field_of_digits(decimal_digits& record, std::int32_t w, std::int32_t d) {
    const short_fixed_text field = short_fixed_field(record, w, d, current_build().field_capacity);
    if (field.kind == short_field::asterisks) {
        put_repeated(static_cast<std::size_t>(w), '*');
        return;
    }
    if (field.kind == short_field::text) {
        // The word holds the text and, in front of it, the blanks up to
        // eight characters; a wider field has the rest of its blanks first.
        const std::int32_t in_word = w < 8 ? w : 8;
        const std::int32_t blanks = in_word - field.length;
        const std::uint64_t word =
            field.text << (8 * blanks) | (blank_word & ((1ull << (8 * blanks)) - 1));
        const auto width = static_cast<std::size_t>(w);
        if (char* to = record_room(width < 8 ? 8 : width); to != nullptr) {
            fill_bytes(to, width - static_cast<std::size_t>(in_word), ' ');
            store_text_word(to + (w - in_word), word);
            take_record_room(width);
            return;
        }
    }
    put_f_field(record, w, d);
}

} // namespace

void formatted_write_begin(std::int16_t unit_number, std::uint16_t direction, std::int16_t limit,
                           const char* text, std::size_t text_length) {
    const call_scope scope;
    // The console unit, which must be open for formatted transfer.
    select_output_unit(unit_number, direction);
    if (!console_unit->formatted) {
        report_operation_error(unit_not_open_code, category::operation);
    }
    // Read the list's opening parenthesis and set up its state.
    start_edit_list(text, text_length, limit);
}

void formatted_write_real4(Real value) {
    const call_scope scope;
    const build_description& build = current_build();
    // The item needs an F descriptor: the walk to the next one must find it.
    const data_descriptor f = next_data_descriptor();
    if (!f.found) {
        report_operation_error(edit_code::no_f_descriptor, category::data_format);
    }
    const std::int32_t w = f.width;
    const std::int32_t d = f.fraction_digits;
    // Widen the item and convert it to decimal digits.
    conversion_result converted = to_decimal_digits_bits(double_bits_from_real(value.bits), build);
    if (converted.ok) {
        put_f_field_of_digits(converted.record, w, d);
        return;
    }
    if (build.writes_marker_fields) {
        put_marker_field(converted.record, w);
        return;
    }
    decimal_digits marker = marker_as_number(converted.record, single_layout::sign(value.bits));
    put_f_field(marker, w, d);
}

void formatted_write_end() {
    const call_scope scope;
    // Carry out what follows the last item's descriptor, up to the next F
    // descriptor or the end of the list.
    next_data_descriptor_after_items();
    // The record goes out.
    end_record();
}

} // namespace arith
