// The number fields of the report and the mapping of host write errors.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "base/build.hpp"
#include "base/category.hpp"
#include "base/host_error.hpp"
#include "base/report.hpp"

namespace arith {
namespace {

std::string text(const report_field& f) {
    return std::string(f.text, sizeof f.text);
}

TEST(ReportFields, DecimalIsFiveColumnsRightAligned) {
    EXPECT_EQ(text(decimal_field(0)), "    0");
    EXPECT_EQ(text(decimal_field(1028)), " 1028");
    EXPECT_EQ(text(decimal_field(2136)), " 2136");
    EXPECT_EQ(text(decimal_field(65535)), "65535");
    EXPECT_EQ(text(decimal_field(10000)), "10000");
}

TEST(ReportFields, HexIsABlankAndFourUpperCaseDigits) {
    EXPECT_EQ(text(hex_field(8)), " 0008");
    EXPECT_EQ(text(hex_field(14)), " 000E");
    EXPECT_EQ(text(hex_field(0xABCD)), " ABCD");
    EXPECT_EQ(text(hex_field(0)), " 0000");
}

struct category_case {
    std::uint8_t category;
    const char* arithtest;  // nullptr: no text
    const char* arithtest2; // nullptr: no text
};

// Every category by the text each program's build reads for it; nothing for
// 0 (no error) or beyond the table.
TEST(ReportCategories, EachProgramReadsItsOwnTexts) {
    const category_case cases[] = {
        {0, nullptr, nullptr},
        {1, "Hard data", "Hard data"},
        {2, "Device name", "Device name"},
        {3, "Operation", "Operation"},
        {4, "File system", "File system"},
        {5, "Device offline", "Device offline"},
        {6, "Lost file", "Lost file"},
        {7, "File name", "File name"},
        {8, "Device full", "Device full"},
        {9, "Unknown device", "Unknown device"},
        {10, "File not found", "File not found"},
        {11, "Protected file", "Protected file"},
        {12, "File in use", "File in use"},
        {13, "File not open", "File not open"},
        {14, "Data format", "Data format"},
        {15, "Line too long", "Line too long"},
        {16, "Locking", "Blocking"},
        {17, "List directed", "List directed"},
        {18, "Blocking", nullptr},
        {19, nullptr, nullptr},
        {255, nullptr, nullptr},
    };
    for (const category_case& c : cases) {
        const char* one = category_text(c.category, arithtest_build);
        const char* two = category_text(c.category, arithtest2_build);
        ASSERT_EQ(one == nullptr, c.arithtest == nullptr) << unsigned{c.category};
        ASSERT_EQ(two == nullptr, c.arithtest2 == nullptr) << unsigned{c.category};
        if (one != nullptr) {
            EXPECT_STREQ(one, c.arithtest) << unsigned{c.category};
            EXPECT_LE(std::strlen(one), 15u);
        }
        if (two != nullptr) {
            EXPECT_STREQ(two, c.arithtest2) << unsigned{c.category};
            EXPECT_LE(std::strlen(two), 15u);
        }
    }
}

// What each host error's report says (its code, 1030 and the operating
// system's number, and that number's category) is held by the failed-write
// cases of the cross check, one for each host error the driver can give.

TEST(HostErrors, FullDeviceErrorsAreShortWritesAndEveryNumberHasACategory) {
    EXPECT_TRUE(host_error_is_full_device(ENOSPC));
    EXPECT_TRUE(host_error_is_full_device(quota_exceeded_error));
    EXPECT_TRUE(host_error_is_full_device(EFBIG));
    EXPECT_FALSE(host_error_is_full_device(EIO));
    const std::uint8_t table[19] = {4, 3, 10, 10, 4, 11, 4, 4, 4, 4, 4, 14, 4, 14, 4, 9, 4, 4, 4};
    for (std::uint16_t e = 0; e < 19; ++e) {
        EXPECT_EQ(os_error_category(e), table[e]) << e;
    }
    for (std::uint16_t e = 19; e < 400; ++e) {
        EXPECT_NE(os_error_category(e), 0) << e;
    }
}

} // namespace
} // namespace arith
