// An environment string found by its name, under the host's rule for the
// case of names: byte for byte on a POSIX host, any ASCII case on Windows.
#include <gtest/gtest.h>

#include <string>

#include "base/platform.hpp"

namespace arith::platform {
namespace {

struct name_case {
    const char* entry;
    const char* value_exact;    // where names are taken byte for byte
    const char* value_any_case; // where names are taken in any case
};

constexpr name_case no87_cases[] = {
    {"NO87=abc", "abc", "abc"},
    {"NO87=", "", ""},
    {"NO87==x", "=x", "=x"},
    {"no87=x", nullptr, "x"},
    {"No87=  y", nullptr, "  y"},
    {"NO87", nullptr, nullptr},
    {"NO8=x", nullptr, nullptr},
    {"NO87X=x", nullptr, nullptr},
    {"XNO87=x", nullptr, nullptr},
    {"N\xCF"
     "87=x",
     nullptr, nullptr},
    {"", nullptr, nullptr},
};

std::string shown(const char* value) {
    return value == nullptr ? "(none)" : "\"" + std::string(value) + "\"";
}

TEST(EnvironmentValue, FindsNo87UnderTheHostsRuleForNames) {
    const bool any_case = environment_names_ignore_case();
    for (const name_case& c : no87_cases) {
        const char* wanted = any_case ? c.value_any_case : c.value_exact;
        EXPECT_EQ(shown(environment_value(c.entry, "NO87")), shown(wanted)) << c.entry;
    }
}

} // namespace
} // namespace arith::platform
