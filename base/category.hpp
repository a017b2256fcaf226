// The error categories a unit's status can carry, and the text with which
// the report's input/output message names each one. The two programs share
// every text but those of categories 16 and 18, which each program's build
// description holds.
#pragma once

#include <cstddef>
#include <cstdint>

namespace arith {

namespace category {
inline constexpr std::uint8_t none = 0;
inline constexpr std::uint8_t hard_data = 1;
inline constexpr std::uint8_t device_name = 2;
inline constexpr std::uint8_t operation = 3;
inline constexpr std::uint8_t file_system = 4;
inline constexpr std::uint8_t device_offline = 5;
inline constexpr std::uint8_t lost_file = 6;
inline constexpr std::uint8_t file_name = 7;
inline constexpr std::uint8_t device_full = 8;
inline constexpr std::uint8_t unknown_device = 9;
inline constexpr std::uint8_t file_not_found = 10;
inline constexpr std::uint8_t protected_file = 11;
inline constexpr std::uint8_t file_in_use = 12;
inline constexpr std::uint8_t file_not_open = 13;
inline constexpr std::uint8_t data_format = 14;
inline constexpr std::uint8_t line_too_long = 15;
// Locking in one program, blocking in the other.
inline constexpr std::uint8_t lock_or_block = 16;
inline constexpr std::uint8_t list_directed = 17;
// Blocking, in the program whose category 16 is locking; the other has no
// category 18.
inline constexpr std::uint8_t blocking_beside_locking = 18;
// The number of categories, none included.
inline constexpr std::size_t count = 19;
} // namespace category

struct category_row {
    std::uint8_t category;
    const char* text; // nullptr: no text here (none, or the program's own)
};

// Row n is category n; every text is at most 15 bytes. Categories 16 and 18
// have their texts in the build descriptions.
inline constexpr category_row category_table[] = {
    {category::none, nullptr},
    {category::hard_data, "Hard data"},
    {category::device_name, "Device name"},
    {category::operation, "Operation"},
    {category::file_system, "File system"},
    {category::device_offline, "Device offline"},
    {category::lost_file, "Lost file"},
    {category::file_name, "File name"},
    {category::device_full, "Device full"},
    {category::unknown_device, "Unknown device"},
    {category::file_not_found, "File not found"},
    {category::protected_file, "Protected file"},
    {category::file_in_use, "File in use"},
    {category::file_not_open, "File not open"},
    {category::data_format, "Data format"},
    {category::line_too_long, "Line too long"},
    {category::lock_or_block, nullptr},
    {category::list_directed, "List directed"},
    {category::blocking_beside_locking, nullptr},
};

namespace category_detail {
constexpr bool rows_in_order() {
    std::size_t n = 0;
    for (const category_row& row : category_table) {
        if (row.category != n) {
            return false;
        }
        ++n;
    }
    return n == category::count;
}
static_assert(rows_in_order(), "row n of the category table must be category n");
} // namespace category_detail

// The text the programs share for category `c`; nullptr for no error, for a
// number beyond the table and for the two categories each program names.
constexpr const char* shared_category_text(std::uint8_t c) {
    return c >= category::count ? nullptr : category_table[c].text;
}

} // namespace arith
