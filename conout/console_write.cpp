#include "conout/console_write.hpp"

#include <cstdint>

#include "base/category.hpp"
#include "base/host_error.hpp"
#include "base/report.hpp"
#include "conout/console_unit.hpp"

namespace arith {

write_result write_console_recording_failure(const char* bytes, std::size_t count) {
    unit& u = *console_unit;
    const platform::write_outcome outcome = platform::write_stdout(bytes, count);
    if (platform::interrupt_pending()) {
        return outcome.written == 0 ? write_result::not_made : write_result::made;
    }
    if (!current_build().console_write_reports_failure) {
        return write_result::made;
    }
    if (outcome.error == 0 && outcome.written == count) {
        return write_result::made;
    }
    // A short write fills the device; a refused one has the category and
    // code of the host's error. A category of 0 (none) is no failure.
    if (outcome.error == 0 || host_error_is_full_device(outcome.error)) {
        record_unit_error(u, category::device_full, io_code::short_write);
    } else {
        const std::uint16_t e = os_error_number(outcome.error);
        record_unit_error(u, os_error_category(e),
                          static_cast<std::uint16_t>(io_code::failed_write_base + e));
    }
    return u.io_error_category != 0 ? write_result::failed : write_result::made;
}

void write_console_closing(const char* bytes, std::size_t count) {
    while (count > 0) {
        const platform::write_outcome outcome = platform::write_stdout(bytes, count);
        bytes += outcome.written;
        count -= outcome.written;
        // A refused or short write is lost; one cut short by an interrupt
        // goes on with the bytes it did not take.
        if (!platform::take_interrupt()) {
            return;
        }
    }
    (void)platform::take_interrupt();
}

} // namespace arith
