// The number fields of the report and the mapping of host write errors.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "runtime/host_error.hpp"
#include "runtime/report.hpp"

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

struct host_case {
    int host_error;
    std::uint16_t os_error;
    std::uint8_t category;
};

TEST(HostErrors, MapOntoOperatingSystemNumbersAndTheirCategories) {
    const host_case cases[] = {
        {EBADF, 6, 4},   // invalid handle: "File system"
        {EACCES, 5, 11}, // access denied: "Protected file"
        {EPERM, 5, 11},  //
        {ENOENT, 2, 10}, // "File not found"
        {EINVAL, 1, 3},  // invalid function: "Operation"
        {ENODEV, 15, 9}, // invalid drive: "Unknown device"
        {EIO, 29, 1},    // write fault: "Hard data"
        {EPIPE, 109, 5}, // broken pipe: "Device offline"
        {EROFS, 19, 11}, // write protect: "Protected file"
        {ECONNRESET, 31, 4},
    };
    for (const host_case& c : cases) {
        EXPECT_EQ(os_error_number(c.host_error), c.os_error) << c.host_error;
        EXPECT_EQ(os_error_category(os_error_number(c.host_error)), c.category) << c.host_error;
    }
}

TEST(HostErrors, FullDeviceErrorsAreShortWritesAndEveryNumberHasACategory) {
    EXPECT_TRUE(host_error_is_full_device(ENOSPC));
    EXPECT_TRUE(host_error_is_full_device(EDQUOT));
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
