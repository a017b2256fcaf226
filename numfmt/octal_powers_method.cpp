#include "numfmt/octal_powers_method.hpp"

#include <cassert>

#include "base/bit_layout.hpp"
#include "numfmt/fraction_digits.hpp"
#include "numfmt/powers_of_ten.hpp"
#include "numfmt/sixteen_digits.hpp"
#include "realops/extended.hpp"
#include "realops/ordinary_product.hpp"
#include "realops/uint128.hpp"

namespace arith {

namespace {

using fraction_word = uint128;

// 1 - 922 * 2^-64: the significand 2^64 - 922 at binary exponent -1.
constexpr extended digit_limit{0 - 922ull, extended_layout::pack(false, extended_layout::bias - 1)};

// The digit fraction is fixed point with its point above bit 124: the
// 922 * 2^-64 bias and any y of at least 2^-60 are exact in it.
constexpr int point = digit_fraction_point;
constexpr fraction_word bias = static_cast<fraction_word>(922) << (point - 64);

void put_digits_of_scaled(extended y, std::int32_t k, decimal_digits& out);

// Steps 1 to 3 for a normal |x| whose decimal exponent estimate has two octal
// places at most (|k| below 64): every normal double from about 10^-63 to
// 10^63, and so every normal single, about 99 % of the singles. The steps are
// the plain ones written out for the two places: the products are the
// ordinary form, which skips the classification of the operands and the
// flags. False, with nothing written, for any other magnitude; the plain
// steps are then taken from the start. The plain loop over the places, with
// the plain product, took about 6 ns more per value:
//     for (place = 0; rest != 0; ++place, rest >>= 3)
//         if (rest & 7) y = extended_multiply(y, powers[place * 7 + (rest & 7) - 1]);
bool ordinary_octal_powers_digits(std::uint64_t bits, decimal_digits& out) {
    if (double_layout::exponent(bits) == 0) {
        return false; // a subnormal
    }
    extended y = ordinary_from_double(bits);
    std::int32_t k =
        octal_powers_exponent_estimate(extended_layout::exponent(y.sign_exponent),
                                       static_cast<std::uint32_t>(y.significand >> 56));
    const std::uint32_t rest =
        k < 0 ? 0u - static_cast<std::uint32_t>(k) : static_cast<std::uint32_t>(k);
    if (rest >= 64) {
        return false;
    }
    // The sign of k follows the value: the table is picked by an index.
    const power_of_ten* const tables[2] = {octal_upward_powers().data(),
                                           octal_downward_powers().data()};
    const power_of_ten* const powers = tables[k > 0 ? 1 : 0];
    const std::uint32_t units = rest & 7u;
    const std::uint32_t eights = rest >> 3;
    if (units != 0) {
        y = ordinary_product(y, powers[units - 1].value);
    }
    if (eights != 0) {
        y = ordinary_product(y, powers[octal_digits_per_place + eights - 1].value);
    }
    // y lies anywhere from about 0.1 to 1 here.
    if (ordinary_at_least(y, digit_limit)) {
        y = ordinary_product(y, nearest_one_tenth());
        k += 1;
    }
    put_digits_of_scaled(y, k, out);
    return true;
}

} // namespace

std::int32_t octal_powers_exponent_estimate(std::uint32_t biased_exponent, std::uint32_t top_bits) {
    // Worked in 32-bit two's complement: the sum wraps like the register it
    // was made for (it never does for a double), and the arithmetic shift
    // floors the quotient towards minus infinity.
    const std::uint32_t sum = biased_exponent * 0x4D10u + 0x4Du * (biased_exponent / 256u) +
                              0x9Au * top_bits - 0x134312F4u;
    return static_cast<std::int32_t>(sum) >> 16;
}

void octal_powers_digits(std::uint64_t bits, decimal_digits& out) {
    if (!ordinary_octal_powers_digits(bits, out)) {
        octal_powers_digits_plain(bits, out);
    }
}

void octal_powers_digits_plain(std::uint64_t bits, decimal_digits& out) {
    unsigned flags = 0;
    extended y = extended_from_double(bits & double_layout::magnitude_mask, flags);

    // Step 1: the decimal exponent from the extended exponent and the top
    // eight significand bits.
    std::int32_t k =
        octal_powers_exponent_estimate(extended_layout::exponent(y.sign_exponent),
                                       static_cast<std::uint32_t>(y.significand >> 56));

    // Step 2: y = |x| * 10^-k, one rounded product per non-zero octal digit
    // of |k|, lowest place first.
    const std::span<const power_of_ten> powers =
        k > 0 ? octal_downward_powers() : octal_upward_powers();
    std::uint32_t rest = k < 0 ? 0u - static_cast<std::uint32_t>(k) : static_cast<std::uint32_t>(k);
    for (std::size_t place = 0; rest != 0; ++place, rest >>= 3) {
        const std::size_t digit = rest & 7u;
        if (digit == 0) {
            continue;
        }
        const std::size_t index = place * octal_digits_per_place + (digit - 1);
        assert(index < powers.size() && "exponent estimate outside the range of a double");
        if (index < powers.size()) {
            y = extended_multiply(y, powers[index].value, flags);
        }
    }

    // Step 3: an estimate one too low leaves y near or above 1.
    if (ordinary_at_least(y, digit_limit)) {
        y = extended_multiply(y, nearest_one_tenth(), flags);
        k += 1;
    }
    put_digits_of_scaled(y, k, out);
}

namespace {

// Steps 4 and 5 for the scaled y, below 1.
void put_digits_of_scaled(extended y, std::int32_t k, decimal_digits& out) {
    // Step 4: sixteen exact digits of y + 922 * 2^-64. y is below 1 here, so
    // its binary exponent is -1 or less and the shift is at most 60.
    const int binary_exponent =
        static_cast<int>(extended_layout::exponent(y.sign_exponent)) - extended_layout::bias;
    const int shift = binary_exponent - 63 + point;
    fraction_word fraction = 0;
    if (shift >= 0) {
        fraction = static_cast<fraction_word>(y.significand) << shift;
    } else if (shift > -64) {
        fraction = y.significand >> -shift;
    }
    fraction += bias;
    // The sixteen digits in two halves of eight, each made by a product of
    // its own. The plain form, about 0.6 ns slower per conversion (17.5 to
    // 18.3 ns against 16.9 to 17.8):
    //     put_sixteen_digits(sixteen_digits_of_fraction(fraction), out.digits)
    const eight_digit_halves halves = split_sixteen_digits_of_fraction(fraction);

    // Step 5: no trailing zeros (the first digit is at least 1).
    out.count =
        static_cast<std::uint8_t>(put_sixteen_digits_of(halves.first, halves.last, out.digits));
    out.exponent = static_cast<std::int16_t>(k);
}

} // namespace

} // namespace arith
