#include "base/host_error.hpp"

#include <cerrno>
#include <cstddef>
#include <iterator>

#include "base/category.hpp"

namespace arith {

namespace {

// The host's error numbers by what they mean to the writer, as the
// operating-system numbers of the same meaning.
struct host_to_os {
    int host_error;
    std::uint16_t os_error;
};

constexpr host_to_os host_table[] = {
    {EINVAL, 1},  // invalid function
    {ENOENT, 2},  // file not found
    {ENOTDIR, 3}, // path not found
    {EMFILE, 4},  // too many open files
    {ENFILE, 4},  //
    {EACCES, 5},  // access denied
    {EPERM, 5},   //
    {EBADF, 6},   // invalid handle
    {ENOMEM, 8},  // insufficient memory
    {EFAULT, 9},  // invalid memory block address
    {ENODEV, 15}, // invalid drive
    {ENXIO, 15},  //
    {EROFS, 19},  // write-protected disk
    {EAGAIN, 21}, // drive not ready
    // The same number as EAGAIN on a POSIX host, another on Windows.
    {EWOULDBLOCK, 21}, //
    {EIO, 29},         // write fault
    {EPIPE, 109},      // broken pipe
};

constexpr std::uint16_t general_failure = 31;

// Operating-system error number to report category, for the numbers 0 to 18.
constexpr std::uint8_t category_by_os_error[19] = {
    category::file_system,    // 0
    category::operation,      // 1
    category::file_not_found, // 2
    category::file_not_found, // 3
    category::file_system,    // 4
    category::protected_file, // 5
    category::file_system,    // 6
    category::file_system,    // 7
    category::file_system,    // 8
    category::file_system,    // 9
    category::file_system,    // 10
    category::data_format,    // 11
    category::file_system,    // 12
    category::data_format,    // 13
    category::file_system,    // 14
    category::unknown_device, // 15
    category::file_system,    // 16
    category::file_system,    // 17
    category::file_system,    // 18
};

// The numbers above 18 that the host table can produce.
struct os_category {
    std::uint16_t os_error;
    std::uint8_t category;
};
constexpr os_category beyond_table[] = {
    {19, category::protected_file},  // write-protected
    {21, category::device_offline},  // not ready
    {29, category::hard_data},       // write fault
    {109, category::device_offline}, // broken pipe: the reader is gone
};
constexpr std::uint8_t other_category = category::file_system;

} // namespace

bool host_error_is_full_device(int host_error) {
    return host_error == ENOSPC || host_error == EFBIG || host_error == quota_exceeded_error;
}

std::uint16_t os_error_number(int host_error) {
    for (const host_to_os& row : host_table) {
        if (row.host_error == host_error) {
            return row.os_error;
        }
    }
    return general_failure;
}

std::uint8_t os_error_category(std::uint16_t e) {
    if (e < std::size(category_by_os_error)) {
        return category_by_os_error[e];
    }
    for (const os_category& row : beyond_table) {
        if (row.os_error == e) {
            return row.category;
        }
    }
    return other_category;
}

} // namespace arith
