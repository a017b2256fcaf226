// Exact reference arithmetic for the decimal conversion tests: a small
// unsigned big integer, the nearest extended value of a positive rational,
// and the exact decimal expansion of a double. Nothing here uses the host's
// floating point or the code under test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace arith::test_support {

class big_unsigned {
  public:
    big_unsigned() = default;
    explicit big_unsigned(std::uint64_t value);

    static big_unsigned power(std::uint32_t base, unsigned exponent);
    static big_unsigned from_decimal(const std::string& digits);

    bool is_zero() const { return limbs_.empty(); }
    unsigned bit_length() const;
    bool test_bit(unsigned index) const;
    // The value as a 64-bit integer; only meaningful when bit_length() <= 64.
    std::uint64_t low_u64() const;

    big_unsigned& multiply_small(std::uint32_t factor);
    big_unsigned& add_small(std::uint32_t addend);
    big_unsigned& add(const big_unsigned& addend);
    big_unsigned& shift_left(unsigned bits);
    big_unsigned& shift_right(unsigned bits); // truncating
    // Requires *this >= other.
    big_unsigned& subtract(const big_unsigned& other);
    // Divides in place, returns the remainder.
    std::uint32_t divide_small(std::uint32_t divisor);
    // Removes and returns the bits at and above `bits` (they must fit in 64).
    std::uint64_t take_high(unsigned bits);

    friend big_unsigned operator*(const big_unsigned& a, const big_unsigned& b);
    friend int compare(const big_unsigned& a, const big_unsigned& b);

    std::string to_decimal() const;

  private:
    void trim();
    std::vector<std::uint32_t> limbs_; // least significant first, no leading zero limb
};

// Truncating division: quotient and remainder of a / b (b non-zero).
void divide(const big_unsigned& a, const big_unsigned& b, big_unsigned& quotient,
            big_unsigned& remainder);

struct extended_bits {
    std::uint64_t significand;
    std::uint16_t sign_exponent;
};

// The nearest value with a `precision`-bit significand (2 to 64) of the
// positive rational numerator / denominator, to nearest, ties to even:
// value = significand * 2^exponent, the significand's top bit set.
struct binary_value {
    std::uint64_t significand;
    int exponent;
};
binary_value nearest_binary(const big_unsigned& numerator, const big_unsigned& denominator,
                            unsigned precision);

// The extended value nearest numerator / denominator (> 0): 64-bit
// significand with explicit top bit, to nearest, ties to even.
extended_bits nearest_extended(const big_unsigned& numerator, const big_unsigned& denominator);
// The extended value nearest 10^power, for a power of either sign.
extended_bits nearest_extended_power_of_ten(int power);

// The exact decimal expansion of the magnitude of a finite non-zero double.
struct exact_digits {
    std::string digits; // the first `wanted` significant digits, "0"-padded
    int exponent;       // |x| = 0.d1d2d3... x 10^exponent
    bool rest_nonzero;  // a non-zero digit follows the ones held
};
exact_digits exact_decimal_digits(std::uint64_t bits, int wanted);

// floor(|x| * 10^scale) from an expansion, with whether anything was
// dropped; the expansion must hold every digit the result needs.
struct scaled_value {
    std::uint64_t integer;
    bool inexact;
};
scaled_value scale_exact(const exact_digits& exact, int scale);

// The expansion rounded half away from zero to n significant digits (n >= 0),
// as a digit string without trailing zeros ("" when it rounds to nothing),
// with its exponent.
struct rounded_digits {
    std::string digits;
    int exponent;
};
rounded_digits round_exact(const exact_digits& exact, int n);

} // namespace arith::test_support
