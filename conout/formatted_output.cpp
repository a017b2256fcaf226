#include "conout/formatted_output.hpp"

#include <algorithm>

#include "base/bit_layout.hpp"
#include "base/build.hpp"
#include "base/call_context.hpp"
#include "base/report.hpp"
#include "conout/console_unit.hpp"
#include "conout/edit_list.hpp"
#include "conout/number_field_output.hpp"
#include "numfmt/conversion.hpp"
#include "numfmt/number_field.hpp"
#include "numfmt/round_digits.hpp"
#include "numfmt/widen.hpp"

namespace arith {

namespace {

// The most significant digits an F field shows for a single-precision item;
// the digit positions beyond them are written as "0".
constexpr int real4_significant_digits = 7;

// The Fw.d field of a converted record: rounded to the digits the field
// shows, its sign and digit positions chosen, then laid out. The record is
// rounded in place: it is the caller's own copy, and handing it over by
// value would reload, in wide pieces, what the conversion has just stored
// byte by byte.
void put_f_field(decimal_digits& record, std::int32_t w, std::int32_t d) {
    const build_description& build = current_build();
    // Keep d + k digits, but never more than a single shows.
    const std::int32_t n = d + record.exponent;
    if (n < 0) {
        record.count = 0;
    } else {
        round_digits(record, std::min(n, static_cast<std::int32_t>(real4_significant_digits)));
    }
    std::int32_t k = record.exponent;
    // The digit positions before the point: the decimal exponent, if positive.
    std::int32_t before = k > 0 ? k : 0;
    // A value that rounds to zero, and a negative zero, show no sign.
    char sign = 0;
    if (record.count == 0 || record.digits[0] == '0') {
        k = 0;
        before = 0;
    } else if (record.sign == '-') {
        sign = '-';
    }
    record.exponent = static_cast<std::int16_t>(k);
    // A field with no digit positions still shows one before the point.
    if (before == 0 && d == 0) {
        before = 1;
    }
    // The layout: it refuses any text longer than the capacity, whatever
    // the counts (a wrapped d included), so such a field is never built and
    // becomes asterisks. A width above the capacity is no problem: the field
    // is its blanks, kept as a count, then a text within the capacity.
    const field_request request{.sign = sign,
                                .before = before,
                                .after = d,
                                .exponent_digits = 0,
                                .exponent_letter = 0,
                                .width = w,
                                .capacity = build.field_capacity};
    (void)put_number_field(record, request, 0, wider_text::asterisks, [](std::int32_t) {});
}

} // namespace

void formatted_write_begin(std::int16_t unit_number, std::uint16_t direction, std::int16_t limit,
                           const char* text, std::size_t text_length) {
    const call_scope scope;
    // Every statement of this program writes to the console unit, and it
    // must be open for formatted transfer.
    static_cast<void>(unit_number);
    static_cast<void>(direction);
    begin_console_record();
    if (current_unit == nullptr || !current_unit->formatted) {
        report_operation_error(edit_code::not_formatted, category::operation);
    }
    // Read the list's opening parenthesis and set up its state.
    start_edit_list(text, text_length, limit);
}

void formatted_write_real4(Real value) {
    const call_scope scope;
    const build_description& build = current_build();
    // The item needs an F descriptor: the walk to the next one must find it.
    next_data_descriptor();
    if (edit_list.walk.letter != 'F') {
        report_operation_error(edit_code::no_f_descriptor, category::data_format);
    }
    const std::int32_t w = edit_list.walk.width;
    const std::int32_t d = edit_list.walk.fraction_digits;
    // Widen the item and convert it to decimal digits.
    conversion_result converted = to_decimal_digits_bits(double_bits_from_real(value.bits), build);
    if (converted.ok) {
        put_f_field(converted.record, w, d);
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
