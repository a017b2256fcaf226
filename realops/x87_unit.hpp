// The host's x87 unit, where the host's long double is the coprocessor's
// 80-bit extended format: a session that sets the unit up for one step and
// collects the conditions the step raised, and the moves between Real,
// extended patterns and the unit's own types. ARITH_HAVE_X87 is 1 there and
// 0 elsewhere, where nothing else of this header exists.
#pragma once

#include <cfloat>

// The x87 unit of both x86 hosts, 64-bit and 32-bit; the environment layout
// read below is the C library's.
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GLIBC__) && LDBL_MANT_DIG == 64
#define ARITH_HAVE_X87 1
#else
#define ARITH_HAVE_X87 0
#endif

#if ARITH_HAVE_X87

#include <array>
#include <bit>
#include <cfenv>
#include <cstddef>
#include <cstdint>

#include "realops/extended.hpp"
#include "realops/real.hpp"

namespace arith::x87 {

// 64-bit precision, round to nearest, and every condition masked: the unit
// must never trap. The run's own masks are applied to the collected
// conditions by the caller, and a condition they leave unmasked ends the run,
// so the masked default results are the only ones ever stored.
inline constexpr unsigned short unit_control = 0x037F;
// Status word bits 0 to 5 are the six conditions, in ext_flag's order; bits
// 6 (stack fault) and 7 (error summary) are cleared with them.
inline constexpr unsigned short condition_bits = 0x003F;
inline constexpr unsigned short summary_bits = 0x00FF;

// Runs one operation under the unit setting above and collects the
// conditions it raised; the caller's environment is put back afterwards.
// The status word is read from the environment (the C library's x87 layout)
// because fetestexcept cannot report the denormal condition.
class unit_session {
  public:
    unit_session() {
        std::fegetenv(&saved_);
        std::fenv_t work = saved_;
        work.__control_word = unit_control;
        work.__status_word = static_cast<unsigned short>(work.__status_word & ~summary_bits);
        std::fesetenv(&work);
    }
    ~unit_session() { std::fesetenv(&saved_); }
    unit_session(const unit_session&) = delete;
    unit_session& operator=(const unit_session&) = delete;

    // The conditions raised since the session began or since the last
    // call; the status word starts afresh.
    // NOLINTNEXTLINE(readability-convert-member-functions-to-static)
    unsigned take_conditions() {
        std::fenv_t now;
        std::fegetenv(&now);
        const unsigned raised = now.__status_word & condition_bits;
        now.__status_word = static_cast<unsigned short>(now.__status_word & ~summary_bits);
        std::fesetenv(&now);
        return raised;
    }

  private:
    std::fenv_t saved_;
};

inline float as_float(Real value) {
    return std::bit_cast<float>(value.bits);
}
inline Real as_real(float value) {
    return Real{std::bit_cast<std::uint32_t>(value)};
}

// The unit's own memory format of an extended value: the significand in
// bytes 0 to 7 and the sign and exponent in bytes 8 and 9, each lowest byte
// first; the bytes after them are the long double's padding.
inline long double as_long_double(extended value) {
    std::array<unsigned char, sizeof(long double)> bytes{};
    for (std::size_t i = 0; i < 8; ++i) {
        bytes[i] = static_cast<unsigned char>(value.significand >> (8 * i));
    }
    bytes[8] = static_cast<unsigned char>(value.sign_exponent);
    bytes[9] = static_cast<unsigned char>(value.sign_exponent >> 8);
    return std::bit_cast<long double>(bytes);
}

inline extended as_extended(long double value) {
    const auto bytes = std::bit_cast<std::array<unsigned char, sizeof(long double)>>(value);
    extended out{0, static_cast<std::uint16_t>(bytes[8] | bytes[9] << 8)};
    for (std::size_t i = 0; i < 8; ++i) {
        out.significand |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    }
    return out;
}

} // namespace arith::x87

#endif
