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

// The digit fraction is fixed point with its point above bit 124: the
// 922 * 2^-64 bias and any y of at least 2^-60 are exact in it.
constexpr int point = digit_fraction_point;
constexpr fraction_word bias = static_cast<fraction_word>(922) << (point - 64);

// a >= b for two positive normal values: their order is that of their
// exponents, and of their significands where the exponents are equal, which
// is the order of the exponent and significand side by side in one integer.
bool at_least(extended a, extended b) {
    const auto key = [](extended value) {
        return static_cast<uint128>(extended_layout::exponent(value.sign_exponent)) << 64 |
               value.significand;
    };
    return key(a) >= key(b);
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
    // The conversion reads no condition the widening raises.
    unsigned flags = 0;
    extended y = extended_from_double(bits & double_layout::magnitude_mask, flags);

    // Step 1: the decimal exponent from the extended exponent and the top
    // eight significand bits.
    std::int32_t k =
        octal_powers_exponent_estimate(extended_layout::exponent(y.sign_exponent),
                                       static_cast<std::uint32_t>(y.significand >> 56));

    // Step 2: y = |x| * 10^-k, one rounded product per non-zero octal digit
    // of |k|, lowest place first. Every double, its subnormals too, is a
    // normal extended value, and so is every power: each product lies far
    // inside the extended range.
    // Which table follows the sign of k, that is the value: it is picked by
    // an index rather than a branch.
    const std::span<const power_of_ten> tables[2] = {octal_upward_powers(),
                                                     octal_downward_powers()};
    const std::span<const power_of_ten> powers = tables[k > 0 ? 1 : 0];
    std::uint32_t rest = k < 0 ? 0u - static_cast<std::uint32_t>(k) : static_cast<std::uint32_t>(k);
    for (std::size_t place = 0; rest != 0; ++place, rest >>= 3) {
        const std::size_t digit = rest & 7u;
        if (digit == 0) {
            continue;
        }
        const std::size_t index = place * octal_digits_per_place + (digit - 1);
        assert(index < powers.size() && "exponent estimate outside the range of a double");
        if (index < powers.size()) {
            y = ordinary_product(y, powers[index].value);
        }
    }

    // Step 3: an estimate one too low leaves y near or above 1.
    if (at_least(y, octal_digit_limit)) {
        y = ordinary_product(y, nearest_one_tenth());
        k += 1;
    }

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

    // Step 5: no trailing zeros (the first digit is at least 1).
    const sixteen_digit_halves digits = sixteen_digits_of_fraction(fraction);
    out.count =
        static_cast<std::uint8_t>(put_sixteen_digits(digits.first, digits.last, out.digits));
    out.exponent = static_cast<std::int16_t>(k);
}

} // namespace arith
