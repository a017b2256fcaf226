#include "tools/check_operands.hpp"

#include <iterator>

#include "base/bit_layout.hpp"
#include "numfmt/widen.hpp"

namespace arith::check {

// Every draw from the generator is a statement of its own or in a braced
// list, never two among a call's arguments: their order would be the
// compiler's, and a seed would give other operands on another host.

namespace {

constexpr std::uint32_t real_edges[] = {
    0x00000000, 0x80000000,                         // zeros
    0x00000001, 0x80000001, 0x007FFFFF, 0x00400000, // subnormals
    0x00800000, 0x80800000, 0x00800001,             // smallest normals
    0x7F7FFFFF, 0xFF7FFFFF, 0x7F7FFFFE, 0x7F000000, // largest, next to overflow
    0x7F800000, 0xFF800000,                         // infinities
    0x7FC00000, 0xFFC00000, 0x7FFFFFFF,             // quiet NaNs
    0x7F800001, 0xFFA00000, 0x7FBFFFFF,             // signaling NaNs
    0x3F800000, 0xBF800000, 0x40000000, 0x3F000000, // powers of two
    0x33800000, 0x34000000, 0x4B000000, 0x5F800000, 0x1F800000,
    0x3F800001, 0x3F7FFFFF, 0x3FFFFFFF, 0x4B7FFFFF, // next to rounding ties
    0x4EFFFFFF, 0x4F000000, 0x4F000001, 0xCF000000, // integers near 2^31
    0x40900000, 0x40400000, 0x3DCCCCCD, 0x41200000, // 4.5, 3, 0.1, 10
};

constexpr std::int32_t integer_edges[] = {
    0,
    1,
    -1,
    2,
    3,
    7,
    10,
    -10,
    2147483647,
    2147483646,
    -2147483647 - 1,
    -2147483647,
    1 << 24,
    (1 << 24) + 1,
};

std::uint32_t sign_of(random_stream& rng) {
    return rng.one_in(2) ? single_layout::sign_bit : 0u;
}

// A random fraction; a quarter of them keep only their top 1 to 12 bits,
// so that products and sums often fall exactly on a tie.
std::uint32_t draw_fraction(random_stream& rng) {
    std::uint32_t fraction = rng.bits32() & single_layout::fraction_mask;
    if (rng.one_in(4)) {
        const auto kept = static_cast<unsigned>(1 + rng.below(12));
        fraction &= ~((1u << (23 - kept)) - 1);
    }
    return fraction;
}

std::uint32_t with_exponent(std::uint32_t sign, std::uint32_t exponent, std::uint32_t fraction) {
    return sign | exponent << single_layout::fraction_bits | fraction;
}

} // namespace

std::uint32_t draw_real(random_stream& rng) {
    const std::uint32_t sign = sign_of(rng);
    const std::uint32_t fraction = draw_fraction(rng);
    switch (rng.below(16)) {
    case 0:
    case 1:
    case 2:
    case 3:
        return real_edges[rng.below(std::size(real_edges))];
    case 4:
        return sign | (fraction != 0 ? fraction : 1u); // subnormal
    case 5:
        return sign | single_layout::exponent_mask; // infinity
    case 6:
        // A NaN, quiet or signaling, with any payload.
        return sign | single_layout::exponent_mask | (fraction != 0 ? fraction : 1u);
    case 7:
    case 8:
    case 9:
        // Near 1, so that sums cancel and products stay in range.
        return with_exponent(sign, static_cast<std::uint32_t>(127 - 30 + rng.below(61)), fraction);
    default:
        return with_exponent(sign, static_cast<std::uint32_t>(1 + rng.below(254)), fraction);
    }
}

std::uint32_t draw_factor(random_stream& rng, std::uint32_t first) {
    const std::uint32_t exponent = single_layout::exponent(first);
    if (rng.one_in(2) || exponent == 0 || exponent == single_layout::exponent_all_ones) {
        return draw_real(rng);
    }
    // The exponents' sum within a few places of either end: overflow near
    // 2^128, the subnormal range below 2^-126.
    const int target = rng.one_in(2) ? 254 + 127 : 127 - 24 + 1;
    const int shifted = target - static_cast<int>(exponent) - 3 + static_cast<int>(rng.below(7));
    if (shifted < 1 || shifted > 254) {
        return draw_real(rng);
    }
    const std::uint32_t sign = sign_of(rng);
    return with_exponent(sign, static_cast<std::uint32_t>(shifted), draw_fraction(rng));
}

std::uint32_t draw_addend(random_stream& rng, std::uint32_t first) {
    const std::uint32_t exponent = single_layout::exponent(first);
    if (rng.one_in(2) || exponent == 0 || exponent == single_layout::exponent_all_ones) {
        return draw_real(rng);
    }
    const int shifted = static_cast<int>(exponent) - 28 + static_cast<int>(rng.below(57));
    if (shifted < 1 || shifted > 254) {
        return draw_real(rng);
    }
    const std::uint32_t fraction =
        rng.one_in(3) ? single_layout::fraction(first) : draw_fraction(rng); // the same significand
    return with_exponent(sign_of(rng), static_cast<std::uint32_t>(shifted), fraction);
}

std::uint32_t draw_compared(random_stream& rng, std::uint32_t first) {
    switch (rng.below(8)) {
    case 0:
    case 1:
        return first;
    case 2:
        return first ^ single_layout::sign_bit;
    case 3:
        return first + 1;
    case 4:
        return first - 1;
    default:
        return draw_real(rng);
    }
}

std::int32_t draw_integer(random_stream& rng) {
    switch (rng.below(8)) {
    case 0:
        return static_cast<std::int32_t>(rng.below(41)) - 20;
    case 1:
    case 2:
        return integer_edges[rng.below(std::size(integer_edges))];
    case 3: {
        const std::uint32_t power = 1u << rng.below(31);
        const std::uint32_t value = rng.one_in(2) ? power : 0u - power;
        return static_cast<std::int32_t>(value);
    }
    case 4:
        return static_cast<std::int32_t>(rng.below(2000)) - 1000;
    default:
        return static_cast<std::int32_t>(rng.bits32());
    }
}

extended draw_stored(random_stream& rng) {
    unsigned ignored = 0;
    switch (rng.below(8)) {
    case 0: {
        const extended a = extended_from_real(draw_real(rng), ignored);
        const extended b = extended_from_real(draw_real(rng), ignored);
        return extended_multiply(a, b, ignored);
    }
    case 1: {
        const std::uint32_t first = draw_real(rng);
        const extended a = extended_from_real(first, ignored);
        const extended b = extended_from_real(draw_addend(rng, first), ignored);
        return extended_add(a, b, ignored);
    }
    case 2: {
        const extended a = extended_from_real(draw_real(rng), ignored);
        return extended_divide(a, extended_from_integer(draw_integer(rng)), ignored);
    }
    case 3:
        // Any 80-bit pattern: pseudo-denormals, unnormals and the other
        // encodings the unit refuses among them.
        return extended{rng.next(), static_cast<std::uint16_t>(rng.next() >> 48)};
    default: {
        // The exponents at the Real range's ends: the subnormal range and
        // below, and the last places before overflow.
        const std::uint32_t sign = rng.one_in(2) ? extended_layout::sign_bit : 0u;
        const auto exponent = static_cast<std::uint32_t>(
            rng.one_in(2) ? extended_layout::bias - 126 - 30 + rng.below(35)
                          : extended_layout::bias + 127 - 3 + rng.below(6));
        std::uint64_t significand = rng.next() | extended_layout::integer_bit;
        if (rng.one_in(2)) {
            // Zeros below a random place: exact ties and exact values.
            significand &= ~((std::uint64_t{1} << rng.below(63)) - 1);
        }
        return extended{significand, static_cast<std::uint16_t>(sign | exponent)};
    }
    }
}

std::uint64_t draw_converted(random_stream& rng) {
    switch (rng.below(4)) {
    case 0:
    case 1: {
        std::uint32_t real = 0;
        do {
            real = draw_real(rng);
        } while (single_layout::exponent(real) == single_layout::exponent_all_ones ||
                 (real & single_layout::magnitude_mask) == 0);
        return double_bits_from_real(real);
    }
    case 2: {
        // A subnormal double.
        const std::uint64_t fraction = rng.next() & double_layout::fraction_mask;
        return double_layout::pack(rng.one_in(2), 0, fraction != 0 ? fraction : 1u);
    }
    default: {
        const bool negative = rng.one_in(2);
        const auto exponent = static_cast<std::uint32_t>(1 + rng.below(2046));
        return double_layout::pack(negative, exponent, rng.next() & double_layout::fraction_mask);
    }
    }
}

} // namespace arith::check
