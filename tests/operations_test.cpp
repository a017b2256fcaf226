// The operations of the self-test: which raised conditions end the run, and
// the results on each engine when none does. The runs that end with an error
// report are exercised through the programs themselves.
#include <gtest/gtest.h>

#include "realops/engine.hpp"
#include "realops/operations.hpp"
#include "support/conditions.hpp"
#include "support/extended_print.hpp"

namespace arith {
namespace {

using namespace test_support::conditions;

TEST(UnmaskedError, TheRunSettingReportsInvalidZeroDivideAndOverflowInThatOrder) {
    struct error_case {
        unsigned flags;
        int expected;
    };
    const error_case cases[] = {
        {0, 0},
        {den, 0},
        {unf, 0},
        {inx, 0},
        {den | unf | inx, 0},
        {inv, 136},
        {zdiv, 100},
        {ovf, 101},
        {ovf | inx, 101},
        {den | zdiv, 100},
        {inv | zdiv | ovf, 136},
        {zdiv | ovf, 100},
        {inv | ovf | unf | inx, 136},
    };
    for (const error_case& c : cases) {
        EXPECT_EQ(unmasked_error(c.flags, arith_control), c.expected)
            << test_support::flags_text(c.flags);
    }
}

TEST(UnmaskedError, ConsultsTheMaskBitsOfTheControlGiven) {
    // The run's setting, 0x1332 (denormal, underflow and precision masked),
    // with mask bits added or taken away; its bits above the masks, 0x1300,
    // stay. The mask bits: invalid 0x01, denormal 0x02, zero divide 0x04,
    // overflow 0x08, underflow 0x10, precision 0x20.
    static_assert(arith_control == 0x1332);
    EXPECT_EQ(unmasked_error(all, 0x133F), 0);                // every mask set
    EXPECT_EQ(unmasked_error(inv | zdiv, 0x1333), 100);       // invalid masked as well
    EXPECT_EQ(unmasked_error(inv | zdiv | ovf, 0x1337), 101); // invalid and zero divide as well
    EXPECT_EQ(unmasked_error(ovf, 0x133A), 0);                // overflow masked as well
    // Unmasking denormal, underflow or precision (no mask set) gives them no
    // error number.
    EXPECT_EQ(unmasked_error(den | unf | inx, 0x1300), 0);
}

TEST(Operations, TheSelfTestResultsAreExactOnEitherEngine) {
    EXPECT_EQ(real_from_integer(3), (extended{0xC000000000000000ull, 0x4000}));
    EXPECT_EQ(real_from_integer(-2), (extended{0x8000000000000000ull, 0xC000}));
    for (const arith_engine* engine : {&software_engine(), &hardware_engine()}) {
        install_engine(*engine);
        EXPECT_EQ(&active_engine(), engine);
        EXPECT_EQ(real_multiply(Real{0x40000000}, Real{0x40900000}), Real{0x41100000})
            << engine->name; // 2 * 4.5 = 9
        EXPECT_EQ(real_divide(Real{0x41100000}, real_from_integer(3)), Real{0x40400000})
            << engine->name; // 9 / 3 = 3, the stored Real over the integer
        EXPECT_EQ(real_add(Real{0x40000000}, Real{0x40900000}), Real{0x40D00000})
            << engine->name; // 2 + 4.5 = 6.5
        // Masked conditions come back with their default results.
        EXPECT_EQ(real_divide(Real{0x3F800000}, real_from_integer(3)), Real{0x3EAAAAAB})
            << engine->name; // inexact
        EXPECT_EQ(real_multiply(Real{0x00000001}, Real{0x3F000000}), Real{0x00000000})
            << engine->name; // denormal operand, underflow to zero
    }
    install_engine(hardware_engine());
}

} // namespace
} // namespace arith
