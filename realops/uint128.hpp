// A 128-bit unsigned integer for the exact intermediates of the extended
// arithmetic and the digit fractions of the decimal conversion.
//
// Where the compiler has a native 128-bit integer, `uint128` is that type:
// one or two instructions per operation. Elsewhere (32-bit hosts) it is
// `uint128_pair`, two 64-bit halves with the same results for every
// operation the callers use: wrap-around modulo 2^128 for +, - and *, shifts
// by 0 to 127, and division of a 128-bit value by a 64-bit one. Defining
// ARITH_PORTABLE_UINT128 selects the pair on every host, so that a 64-bit
// host can check that both give the same bytes.
#pragma once

#include <bit>
#include <cstdint>

namespace arith {

class uint128_pair {
  public:
    constexpr uint128_pair() = default;
    // Implicit, as for the native type: a 64-bit value widens exactly.
    // cppcheck-suppress noExplicitConstructor
    constexpr uint128_pair(std::uint64_t low) : low_(low) {}
    constexpr uint128_pair(std::uint64_t high, std::uint64_t low) : high_(high), low_(low) {}

    constexpr std::uint64_t high() const { return high_; }
    constexpr std::uint64_t low() const { return low_; }
    constexpr explicit operator std::uint64_t() const { return low_; }
    constexpr explicit operator bool() const { return (high_ | low_) != 0; }

    friend constexpr bool operator==(uint128_pair, uint128_pair) = default;
    friend constexpr bool operator<(uint128_pair a, uint128_pair b) {
        return a.high_ != b.high_ ? a.high_ < b.high_ : a.low_ < b.low_;
    }
    friend constexpr bool operator>(uint128_pair a, uint128_pair b) { return b < a; }
    friend constexpr bool operator>=(uint128_pair a, uint128_pair b) { return !(a < b); }

    friend constexpr uint128_pair operator+(uint128_pair a, uint128_pair b) {
        const std::uint64_t sum_low = a.low_ + b.low_;
        return {a.high_ + b.high_ + (sum_low < a.low_ ? 1u : 0u), sum_low};
    }
    friend constexpr uint128_pair operator-(uint128_pair a, uint128_pair b) {
        return {a.high_ - b.high_ - (a.low_ < b.low_ ? 1u : 0u), a.low_ - b.low_};
    }
    // The low 128 bits of the product.
    friend constexpr uint128_pair operator*(uint128_pair a, uint128_pair b) {
        const uint128_pair lows = wide_product(a.low_, b.low_);
        return {lows.high_ + a.low_ * b.high_ + a.high_ * b.low_, lows.low_};
    }
    // Precondition for both: the divisor is not 0.
    friend constexpr uint128_pair operator/(uint128_pair n, std::uint64_t d) {
        std::uint64_t remainder = 0;
        return divide(n, d, remainder);
    }
    friend constexpr uint128_pair operator%(uint128_pair n, std::uint64_t d) {
        std::uint64_t remainder = 0;
        divide(n, d, remainder);
        return remainder;
    }
    // Both at once, from one division.
    friend constexpr uint128_pair divide_with_remainder(uint128_pair n, std::uint64_t d,
                                                        std::uint64_t& remainder) {
        return divide(n, d, remainder);
    }

    friend constexpr uint128_pair operator|(uint128_pair a, uint128_pair b) {
        return {a.high_ | b.high_, a.low_ | b.low_};
    }
    friend constexpr uint128_pair operator&(uint128_pair a, uint128_pair b) {
        return {a.high_ & b.high_, a.low_ & b.low_};
    }
    friend constexpr uint128_pair operator~(uint128_pair a) { return {~a.high_, ~a.low_}; }

    // Shift counts from 0 to 127, as for the native type.
    friend constexpr uint128_pair operator<<(uint128_pair a, unsigned n) {
        if (n == 0) {
            return a;
        }
        if (n >= 64) {
            return {a.low_ << (n - 64), 0};
        }
        return {(a.high_ << n) | (a.low_ >> (64 - n)), a.low_ << n};
    }
    friend constexpr uint128_pair operator>>(uint128_pair a, unsigned n) {
        if (n == 0) {
            return a;
        }
        if (n >= 64) {
            return {0, a.high_ >> (n - 64)};
        }
        return {a.high_ >> n, (a.low_ >> n) | (a.high_ << (64 - n))};
    }

    constexpr uint128_pair& operator+=(uint128_pair b) { return *this = *this + b; }
    constexpr uint128_pair& operator|=(uint128_pair b) { return *this = *this | b; }
    constexpr uint128_pair& operator<<=(unsigned n) { return *this = *this << n; }
    constexpr uint128_pair& operator>>=(unsigned n) { return *this = *this >> n; }

  private:
    // The full product of two 64-bit values from four 32-bit partial products.
    static constexpr uint128_pair wide_product(std::uint64_t a, std::uint64_t b) {
        constexpr std::uint64_t half = 0xFFFFFFFFu;
        const std::uint64_t ll = (a & half) * (b & half);
        const std::uint64_t lh = (a & half) * (b >> 32);
        const std::uint64_t hl = (a >> 32) * (b & half);
        const std::uint64_t hh = (a >> 32) * (b >> 32);
        // The middle column: at most three values below 2^32 each, no overflow.
        const std::uint64_t middle = (ll >> 32) + (lh & half) + (hl & half);
        return {hh + (lh >> 32) + (hl >> 32) + (middle >> 32), (middle << 32) | (ll & half)};
    }

    // Long division: the high half by itself, then what is left of it with
    // the low half, in two 32-bit quotient digits. The divisor is first
    // shifted until its top bit is set (the dividend with it); each digit is
    // then estimated from the divisor's top 32 bits, at most two too large,
    // and brought down by the test against its next 32 bits. What is left
    // after each digit is below the divisor, so it fits 64 bits and the
    // wrap-around arithmetic gives it exactly.
    static constexpr uint128_pair divide(uint128_pair n, std::uint64_t d,
                                         std::uint64_t& remainder) {
        constexpr std::uint64_t digit_base = std::uint64_t{1} << 32;
        const std::uint64_t quotient_high = n.high_ / d;
        const std::uint64_t left = n.high_ % d;
        const auto shift = static_cast<unsigned>(std::countl_zero(d));
        const std::uint64_t v = d << shift;
        const std::uint64_t v_high = v >> 32;
        const std::uint64_t v_low = v & 0xFFFFFFFFu;
        // (upper * 2^32 + next) / v for upper below v: one digit, and upper
        // becomes what is left.
        const auto digit = [&](std::uint64_t& upper, std::uint64_t next) {
            std::uint64_t q = upper / v_high;
            std::uint64_t r = upper - q * v_high;
            while (q >= digit_base || q * v_low > (r << 32) + next) {
                --q;
                r += v_high;
                if (r >= digit_base) {
                    break;
                }
            }
            upper = (upper << 32) + next - q * v;
            return q;
        };
        std::uint64_t upper = shift == 0 ? left : (left << shift) | (n.low_ >> (64 - shift));
        const std::uint64_t shifted_low = n.low_ << shift;
        const std::uint64_t q1 = digit(upper, shifted_low >> 32);
        const std::uint64_t q0 = digit(upper, shifted_low & 0xFFFFFFFFu);
        remainder = upper >> shift;
        return {quotient_high, q1 << 32 | q0};
    }

    std::uint64_t high_ = 0;
    std::uint64_t low_ = 0;
};

#if defined(__SIZEOF_INT128__) && !defined(ARITH_PORTABLE_UINT128)
// The keyword marks the native type as the compiler's own extension, which
// keeps -Wpedantic quiet about it.
__extension__ typedef unsigned __int128 uint128;

// The quotient and the remainder (divisor not 0), as for the pair.
constexpr uint128 divide_with_remainder(uint128 n, std::uint64_t d, std::uint64_t& remainder) {
    remainder = static_cast<std::uint64_t>(n % d);
    return n / d;
}
#else
using uint128 = uint128_pair;
#endif

} // namespace arith
