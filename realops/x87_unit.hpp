// The host's x87 unit, where the host's long double is the coprocessor's
// 80-bit extended format: a session that sets the unit up for one step and
// collects the conditions the step raised, and the moves between Real,
// extended patterns and the unit's own types. ARITH_HAVE_X87 is 1 there and
// 0 elsewhere, where nothing else of this header exists.
#pragma once

#include <cfloat>

// The x87 unit of every x86 host, 64-bit and 32-bit, Linux or Windows, whose
// compiler gives long double the unit's 80-bit format and lets the unit's
// own instructions be written in line. The configure step reads the same
// condition to say which arithmetic a build gets; arithscript --version
// names it.
#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64 &&                           \
    (defined(__GNUC__) || defined(__clang__))
#define ARITH_HAVE_X87 1
#else
#define ARITH_HAVE_X87 0
#endif

#if ARITH_HAVE_X87

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "realops/extended.hpp"
#include "realops/real.hpp"

namespace arith::x87 {

// 64-bit precision, round to nearest, and every condition masked: the unit
// must never trap. The run's own masks are applied to the collected
// conditions by the caller, and a condition they leave unmasked ends the run,
// so the masked default results are the only ones ever stored.
inline constexpr std::uint16_t unit_control = 0x037F;
// Status word bits 0 to 5 are the six conditions, in ext_flag's order.
inline constexpr std::uint16_t condition_bits = 0x003F;

// Runs one step under the unit setting above and collects the conditions it
// raised; the caller's control word is put back afterwards. The words are
// read and set by the unit's own instructions: the C library's environment
// calls cost several times the step, and some C libraries execute cpuid in
// every one of them. The status word is read whole because fetestexcept
// cannot report the denormal condition. Clearing the conditions (fnclex) is
// the dearest instruction here, longer than the step on some processors, so
// it is made only when a condition was raised. Each statement is also a
// compiler barrier, so that the loads, the operation and the store stay
// between them in order.
class unit_session {
  public:
    unit_session() {
        __asm__ volatile("fnstcw %0" : "=m"(saved_control_) : : "memory");
        __asm__ volatile("fldcw %0" : : "m"(unit_control) : "memory");
        // Conditions that other work on the unit left raised are no
        // conditions of this step.
        (void)take_conditions();
    }
    ~unit_session() { __asm__ volatile("fldcw %0" : : "m"(saved_control_) : "memory"); }
    unit_session(const unit_session&) = delete;
    unit_session& operator=(const unit_session&) = delete;

    // The conditions raised since the session began or since the last
    // call; the status word starts afresh.
    // NOLINTNEXTLINE(readability-convert-member-functions-to-static)
    unsigned take_conditions() {
        std::uint16_t status = 0;
        __asm__ volatile("fnstsw %0" : "=m"(status) : : "memory");
        const unsigned raised = status & condition_bits;
        if (raised != 0) {
            __asm__ volatile("fnclex" : : : "memory");
        }
        return raised;
    }

  private:
    std::uint16_t saved_control_ = 0;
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
