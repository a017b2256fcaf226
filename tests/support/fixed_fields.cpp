/*
 * Rounds its own copy of a record, then lays the rounded digits out as F field text.
 */
#include "support/fixed_fields.hpp"

#include <cstddef>

#include "numfmt/fixed_field.hpp"
#include "numfmt/number_field.hpp"

namespace arith::test_support {

std::string plain_fixed_field(decimal_digits record, std::int32_t w, std::int32_t d,
                              std::int32_t capacity) {
    const field_request request = fixed_field_request(record, w, d, capacity);
    field_text text{};
    if (layout_number_field(record, request, text) && text.total() == w) {
        return std::string(static_cast<std::size_t>(text.leading_blanks), ' ') +
               std::string(text.body, static_cast<std::size_t>(text.length));
    }
    // A negative w would become a huge count when converted, so it gives an empty string, as zero
    // does.
    return std::string(static_cast<std::size_t>(w > 0 ? w : 0), '*');
}

} // namespace arith::test_support
