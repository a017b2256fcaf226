// Quotients that only a 64-bit working significand rounds right. Each
// dividend over its 32-bit divisor lies about 2^-32 of a Real's unit from a
// halfway point between two Reals (the cases solve A * 2^32 = (2M + 1) * n
// -+ 1), nearer than half a unit of a 53-bit significand (2^-30 of the
// Real's unit). Rounded to 53 bits first, each quotient lands on the halfway
// point and the tie goes to the even Real, the wrong one for every case
// here; rounded to 64 bits, it keeps its side. A hardware engine left at
// double precision passes the other arithmetic tests, but not these.
#include <gtest/gtest.h>

#include <cstdint>

#include "realops/engine.hpp"
#include "realops/operations.hpp"
#include "support/extended_print.hpp"
#include "support/x87.hpp"

#if ARITH_TEST_X87
#include <fpu_control.h>
#endif

namespace arith {
namespace {

struct quotient_case {
    std::uint32_t dividend;
    std::int32_t divisor;
    std::uint32_t quotient; // the correctly rounded Real
};

// Above the halfway point (rounded up) and below it (rounded down), with an
// even and an odd Real on either side.
constexpr quotient_case cases[] = {
    {0x433629D3, 2147482119, 0x33B629DB}, // below; the tie would go up
    {0x43065E4F, 2147481819, 0x33865E57}, // above; the tie would go down
    {0x43059621, 2147481563, 0x33859629}, {0x4377095F, 2147479735, 0x33F7097D},
    {0x436383D4, 2147477959, 0x33E383FB}, {0x431F012C, 2147478599, 0x339F0145},
};

TEST(EnginePrecision, QuotientsNextToAHalfwayPointKeepTheirSide) {
    constexpr std::uint32_t sign = 0x80000000u;
    for (const arith_engine* engine : {&software_engine(), &hardware_engine()}) {
        for (const quotient_case& c : cases) {
            // Each case with the signs of both operands: the magnitude of the
            // quotient does not change.
            const quotient_case signed_cases[] = {
                {c.dividend, c.divisor, c.quotient},
                {c.dividend | sign, c.divisor, c.quotient | sign},
                {c.dividend, -c.divisor, c.quotient | sign},
                {c.dividend | sign, -c.divisor, c.quotient},
            };
            for (const quotient_case& s : signed_cases) {
                const arith_result r =
                    engine->divide(Real{s.dividend}, real_from_integer(s.divisor));
                EXPECT_EQ(r.value, Real{s.quotient})
                    << engine->name << ": " << std::hex << s.dividend << " / " << std::dec
                    << s.divisor;
                EXPECT_EQ(r.flags, ext_flag::inexact) << test_support::flags_text(r.flags);
            }
        }
    }
}

TEST(EnginePrecision, TheSelfTestsQuotientStepRoundsAt64Bits) {
    // The same through the operation the self-test calls, on the engine it
    // installs.
    install_engine(hardware_engine());
    for (const quotient_case& c : cases) {
        EXPECT_EQ(real_divide(Real{c.dividend}, real_from_integer(c.divisor)), Real{c.quotient})
            << std::hex << c.dividend << " / " << std::dec << c.divisor;
    }
}

#if ARITH_TEST_X87

// The control word a caller left on the unit, put back at the end. It is
// set and read with the unit's own instructions, not through the C library's
// environment, which is what the engine itself uses.
class caller_control_word {
  public:
    explicit caller_control_word(fpu_control_t control) {
        _FPU_GETCW(saved_);
        _FPU_SETCW(control);
    }
    ~caller_control_word() { _FPU_SETCW(saved_); }
    caller_control_word(const caller_control_word&) = delete;
    caller_control_word& operator=(const caller_control_word&) = delete;

    static fpu_control_t now() {
        fpu_control_t control = 0;
        _FPU_GETCW(control);
        return control;
    }

  private:
    fpu_control_t saved_ = 0;
};

// The hardware engine sets the unit's precision and rounding for each step,
// whatever its caller left: the quotients above, each next to a halfway
// point, come out right under a caller's 53-bit or 24-bit precision (as some
// run-times of 32-bit hosts start a program) and any rounding direction,
// and the caller's word is there again afterwards.
TEST(EnginePrecision, TheHardwareEngineSetsItsOwnPrecisionAndRounding) {
    constexpr fpu_control_t masks = 0x007F; // every condition masked, bit 6 set
    const struct {
        const char* name;
        fpu_control_t control;
    } callers[] = {
        {"53 bits, nearest", masks | _FPU_DOUBLE | _FPU_RC_NEAREST},
        {"53 bits, toward zero", masks | _FPU_DOUBLE | _FPU_RC_ZERO},
        {"53 bits, upward", masks | _FPU_DOUBLE | _FPU_RC_UP},
        {"53 bits, downward", masks | _FPU_DOUBLE | _FPU_RC_DOWN},
        {"24 bits, nearest", masks | _FPU_SINGLE | _FPU_RC_NEAREST},
        {"64 bits, toward zero", masks | _FPU_EXTENDED | _FPU_RC_ZERO},
    };
    for (const auto& caller : callers) {
        const caller_control_word left(caller.control);
        for (const quotient_case& c : cases) {
            const arith_result r =
                hardware_engine().divide(Real{c.dividend}, real_from_integer(c.divisor));
            EXPECT_EQ(r.value, Real{c.quotient})
                << caller.name << ": " << std::hex << c.dividend << " / " << std::dec << c.divisor;
            EXPECT_EQ(r.flags, ext_flag::inexact)
                << caller.name << ": " << test_support::flags_text(r.flags);
        }
        EXPECT_EQ(caller_control_word::now(), caller.control) << caller.name;
    }
}

#endif

} // namespace
} // namespace arith
