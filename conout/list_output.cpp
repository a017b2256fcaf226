#include "conout/list_output.hpp"

#include "base/bit_layout.hpp"
#include "base/build.hpp"
#include "base/call_context.hpp"
#include "conout/console_output_state.hpp"
#include "conout/number_field_output.hpp"
#include "conout/record.hpp"
#include "conout/statement_unit.hpp"
#include "numfmt/conversion.hpp"
#include "numfmt/number_field.hpp"
#include "numfmt/round_digits.hpp"
#include "numfmt/widen.hpp"

namespace arith {

namespace {

constexpr std::int32_t list_record_columns = 80;
constexpr std::int32_t item_columns = list_record_columns - 1; // after the control blank
constexpr int list_digits = 7;
constexpr std::int32_t exponent_form_width = 14;
constexpr std::int32_t marker_field_width = 14;

// The console output's state holds it.
std::int32_t& columns_left = console_output.list_columns_left;

void start_next_record() {
    end_record();
    put_blanks(1);
    columns_left = item_columns;
}

} // namespace

void list_write_begin(std::int16_t unit_number, std::uint16_t options) {
    const call_scope scope;
    // The options word asks for output with 0, as the direction does.
    select_output_unit(unit_number, options);
    put_blanks(1);
    columns_left = item_columns;
}

void list_write_character(std::int32_t length, const char* text) {
    const call_scope scope;
    while (length > 0) {
        // Step 1: a full record ends; the text goes on in the next one.
        if (columns_left <= 0) {
            start_next_record();
        }
        // Step 2: as much as fits.
        const std::int32_t n = length < columns_left ? length : columns_left;
        put_record_bytes(static_cast<std::size_t>(n), text);
        columns_left -= n;
        text += n;
        length -= n;
    }
}

namespace {

// The columns a field and its separator blank took.
void take_list_columns(std::int32_t width) {
    columns_left -= width + 1;
    if (columns_left < 0) {
        columns_left = 0;
    }
}

// Makes room for a field of `width` columns and its separator: a record
// without room for both ends, and the field goes at the start of the next.
// One new record at most per field, however often it is asked.
class list_field_room {
  public:
    void operator()(std::int32_t width) {
        if (!started_ && columns_left <= width) {
            start_next_record();
            started_ = true;
        }
    }

  private:
    bool started_ = false;
};

} // namespace

void list_write_real4(Real value) {
    const call_scope scope;
    const build_description& build = current_build();

    // Steps 1 and 2: widen (exact) and convert.
    conversion_result converted = to_decimal_digits_bits(double_bits_from_real(value.bits), build);
    decimal_digits& record = converted.record;
    if (!converted.ok) {
        if (build.writes_marker_fields) {
            list_field_room{}(marker_field_width);
            put_blanks(1);
            put_marker_field(record, marker_field_width);
            take_list_columns(marker_field_width);
            return;
        }
        record = marker_as_number(record, single_layout::sign(value.bits));
    }

    // Step 3: seven significant digits.
    round_digits(record, list_digits);

    // Step 4: the form. The count is read on its own: a compiler would
    // otherwise read it together with the first digit in one two-byte load,
    // which has to wait until the one-byte store of the count has left.
    const int count = record.count;
    const bool is_zero = count == 1 && record.digits[0] == '0';
    const bool fixed = (record.exponent >= 1 && record.exponent <= 8) ||
                       (is_zero && build.list_zero_in_fixed_form);

    // Step 5: the field's parameters.
    field_request request{};
    request.sign = record.sign == '-' ? '-' : '\0';
    request.capacity = build.field_capacity;
    if (fixed) {
        request.before = is_zero ? 0 : record.exponent;
        request.after = 7;
        request.width = build.list_fixed_width;
    } else {
        request.before = 1;
        request.after = 6;
        request.exponent_digits = 3;
        request.exponent_letter = 'E';
        request.width = exponent_form_width;
    }

    // Steps 6 to 8: build the text and accept it by the build's rule; the
    // text's own length is the field width. A text that cannot be built
    // (never for a single-precision value) or, where the build insists on
    // the width, a text of another width is asterisks. A negative value of
    // eight integer digits is one character too wide for the 16-column fixed
    // field and therefore shows as asterisks too.
    const wider_text wider = build.list_rejects_misfit ? wider_text::asterisks : wider_text::kept;
    take_list_columns(put_number_field(record, request, 1, wider, list_field_room{}));
}

void list_write_end() {
    const call_scope scope;
    end_record();
}

} // namespace arith
