// The error categories a unit's status can carry, and the text with which
// the report's input/output message names each one. The two programs share
// every text but those of categories 16 and 18; the table holds both
// columns, and each program's build description says which it reads.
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
// Category 16 names locking in arithtest and blocking in arithtest2, so it
// has a number but no name that fits both.
inline constexpr std::uint8_t list_directed = 17;
// Category 18, "Blocking", exists in arithtest only.
inline constexpr std::uint8_t highest = 18;
} // namespace category

// Which column of the table a program reads.
enum class category_column : std::uint8_t { arithtest, arithtest2 };

struct category_row {
    std::uint8_t category;
    const char* arithtest_text;  // nullptr: no text for this category
    const char* arithtest2_text; // nullptr: no text for this category
};

// Row n is category n; every text is at most 15 bytes.
inline constexpr category_row category_table[] = {
    {category::none, nullptr, nullptr},
    {category::hard_data, "Hard data", "Hard data"},
    {category::device_name, "Device name", "Device name"},
    {category::operation, "Operation", "Operation"},
    {category::file_system, "File system", "File system"},
    {category::device_offline, "Device offline", "Device offline"},
    {category::lost_file, "Lost file", "Lost file"},
    {category::file_name, "File name", "File name"},
    {category::device_full, "Device full", "Device full"},
    {category::unknown_device, "Unknown device", "Unknown device"},
    {category::file_not_found, "File not found", "File not found"},
    {category::protected_file, "Protected file", "Protected file"},
    {category::file_in_use, "File in use", "File in use"},
    {category::file_not_open, "File not open", "File not open"},
    {category::data_format, "Data format", "Data format"},
    {category::line_too_long, "Line too long", "Line too long"},
    {16, "Locking", "Blocking"},
    {category::list_directed, "List directed", "List directed"},
    {category::highest, "Blocking", nullptr},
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
    return n == category::highest + 1u;
}
static_assert(rows_in_order(), "row n of the category table must be category n");
} // namespace category_detail

// The text of category `c` in `column`; nullptr for no error, for a number
// beyond the table and for a row without text in that column.
constexpr const char* category_text(std::uint8_t c, category_column column) {
    if (c > category::highest) {
        return nullptr;
    }
    const category_row& row = category_table[c];
    return column == category_column::arithtest ? row.arithtest_text : row.arithtest2_text;
}

} // namespace arith
