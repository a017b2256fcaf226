// The host's x87 unit as a reference for the software arithmetic, where long
// double is its 80-bit extended format (ARITH_TEST_X87 is 1 there, 0
// elsewhere): a session that sets the unit up for the comparison, and long
// doubles to and from the extended bit patterns.
#pragma once

#include <cfloat>

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GLIBC__) && LDBL_MANT_DIG == 64
#define ARITH_TEST_X87 1
#else
#define ARITH_TEST_X87 0
#endif

#if ARITH_TEST_X87

#include <cfenv>

#include "realops/extended.hpp"

namespace arith::test_support {

// While one lives: 64-bit precision, round to nearest, every condition
// masked and none raised. The caller's environment is put back afterwards.
class x87_session {
  public:
    x87_session();
    ~x87_session();
    x87_session(const x87_session&) = delete;
    x87_session& operator=(const x87_session&) = delete;

    // The conditions raised since the session began, from the status word
    // (fetestexcept cannot report the denormal condition), as ext_flag bits.
    unsigned conditions() const;

  private:
    std::fenv_t saved_;
};

// The same ten bytes: the significand, then sign and exponent.
long double to_long_double(extended value);
extended from_long_double(long double value);

} // namespace arith::test_support

#endif
