#include "support/x87.hpp"

#if ARITH_TEST_X87

#include <cstdint>
#include <cstring>

#include "support/conditions.hpp"

namespace arith::test_support {

namespace {

// The control word of a session: every mask bit set, the precision field
// (bits 8 and 9) at 64 bits, the rounding field (bits 10 and 11) at nearest,
// and bit 6, which the unit always reads as set.
constexpr std::uint16_t precision_64 = 3u << 8;
constexpr std::uint16_t reserved_bit = 1u << 6;
constexpr std::uint16_t session_control = conditions::all_masks | reserved_bit | precision_64;
static_assert(session_control == 0x037F);

} // namespace

x87_session::x87_session() {
    std::fegetenv(&saved_);
    std::fenv_t work = saved_;
    work.__control_word = session_control;
    work.__status_word = static_cast<unsigned short>(work.__status_word & ~0x00FFu);
    std::fesetenv(&work);
}

x87_session::~x87_session() {
    std::fesetenv(&saved_);
}

unsigned x87_session::conditions() const {
    std::fenv_t now;
    std::fegetenv(&now);
    return now.__status_word & test_support::conditions::all;
}

long double to_long_double(extended value) {
    long double wide = 0;
    std::memcpy(&wide, &value.significand, 8);
    std::memcpy(reinterpret_cast<unsigned char*>(&wide) + 8, &value.sign_exponent, 2);
    return wide;
}

extended from_long_double(long double value) {
    extended bits{};
    std::memcpy(&bits.significand, &value, 8);
    std::memcpy(&bits.sign_exponent, reinterpret_cast<const unsigned char*>(&value) + 8, 2);
    return bits;
}

} // namespace arith::test_support

#endif
