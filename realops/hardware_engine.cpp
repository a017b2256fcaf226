// The engine that carries the steps out on the host's floating-point unit,
// where the host's long double is the coprocessor's 80-bit extended format.
// Elsewhere the software engine stands in.
#include <cfloat>

#include "realops/engine.hpp"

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

namespace arith {

namespace {

// 64-bit precision, round to nearest, and every condition masked: the unit
// must never trap. The run's own masks are applied to the collected
// conditions by the caller, and a condition they leave unmasked ends the run,
// so the masked default results are the only ones ever stored.
constexpr unsigned short unit_control = 0x037F;
// Status word bits 0 to 5 are the six conditions, in ext_flag's order; bits
// 6 (stack fault) and 7 (error summary) are cleared with them.
constexpr unsigned short condition_bits = 0x003F;
constexpr unsigned short summary_bits = 0x00FF;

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

// The volatile objects keep every step in memory and in order: each Real is
// loaded by the unit from its 32-bit pattern (the widening, with its
// conditions) and kept as a long double, the operation runs on the unit's
// registers and its 80-bit result is kept too, then stored as a 32-bit
// pattern (the rounding to Real, with its conditions). Without the kept
// intermediates the compiler may legally do the whole step in single
// precision, which stores the same values but raises other conditions.

float as_float(Real value) {
    return std::bit_cast<float>(value.bits);
}
Real as_real(float value) {
    return Real{std::bit_cast<std::uint32_t>(value)};
}

// The rounding of the working result to Real, its conditions collected
// apart from the operation's. A store from the unit's register raises
// overflow, underflow and precision, never denormal; but on 32-bit x86 the
// compiler rounds through a float temporary and loads it again, and that
// load flags a subnormal result as a denormal operand, which is no
// condition of the step.
arith_result store_real(unit_session& session, const volatile long double& result) {
    const unsigned operation = session.take_conditions();
    volatile float stored = static_cast<float>(result);
    const unsigned store = session.take_conditions() & ~ext_flag::denormal;
    const float value = stored;
    return arith_result{as_real(value), operation | store};
}

arith_result unit_multiply(Real first, Real second) {
    unit_session session;
    volatile long double a = as_float(first);
    volatile long double b = as_float(second);
    volatile long double product = a * b;
    return store_real(session, product);
}

// The unit's own memory format of an extended value: the significand in
// bytes 0 to 7 and the sign and exponent in bytes 8 and 9, each lowest byte
// first; the bytes after them are the long double's padding.
long double as_long_double(extended value) {
    std::array<unsigned char, sizeof(long double)> bytes{};
    for (std::size_t i = 0; i < 8; ++i) {
        bytes[i] = static_cast<unsigned char>(value.significand >> (8 * i));
    }
    bytes[8] = static_cast<unsigned char>(value.sign_exponent);
    bytes[9] = static_cast<unsigned char>(value.sign_exponent >> 8);
    return std::bit_cast<long double>(bytes);
}

arith_result unit_divide(Real dividend, extended divisor) {
    const long double wide_divisor = as_long_double(divisor);
    unit_session session;
    volatile long double a = as_float(dividend);
    volatile long double b = wide_divisor;
    volatile long double quotient = a / b;
    return store_real(session, quotient);
}

arith_result unit_add(Real first, Real second) {
    unit_session session;
    volatile long double a = as_float(first);
    volatile long double b = as_float(second);
    volatile long double sum = a + b;
    return store_real(session, sum);
}

constexpr arith_engine hardware{"hardware", unit_multiply, unit_divide, unit_add};

} // namespace

const arith_engine& hardware_engine() {
    return hardware;
}

} // namespace arith

#else

namespace arith {

const arith_engine& hardware_engine() {
    return software_engine();
}

} // namespace arith

#endif
