/*
 * Computes reference results for decimal conversion with integers only. A big_unsigned is a list
 * of 32-bit limbs, and its operations rely on the top limb being non-zero, with zero as the empty
 * list; those that can leave zero limbs on top end in trim. On this base, nearest_binary rounds
 * the quotient of two such integers, and the extended-format helpers repack its result.
 * Separately, exact_decimal_digits expands a double into digits, which scale_exact and round_exact
 * then cut or round as text.
 */
#include "support/exact_decimal.hpp"

#include <algorithm>
#include <cassert>

namespace arith::test_support {

namespace {

// The largest power of ten below 2^32, so it can be passed to divide_small and multiply_small.
constexpr std::uint32_t chunk = 1000000000u; // nine decimal digits

} // namespace

big_unsigned::big_unsigned(std::uint64_t value) {
    while (value != 0) {
        limbs_.push_back(static_cast<std::uint32_t>(value));
        value >>= 32;
    }
}

big_unsigned big_unsigned::power(std::uint32_t base, unsigned exponent) {
    big_unsigned result(1);
    for (unsigned step = 0; step < exponent; ++step) {
        result.multiply_small(base);
    }
    return result;
}

big_unsigned big_unsigned::from_decimal(const std::string& digits) {
    big_unsigned result;
    for (char digit : digits) {
        assert(digit >= '0' && digit <= '9');
        // Appends one digit: 12 followed by '3' gives 12 * 10 + 3 = 123. Leading zeros add no
        // limbs, and an empty string yields zero.
        result.multiply_small(10).add_small(static_cast<std::uint32_t>(digit - '0'));
    }
    return result;
}

void big_unsigned::trim() {
    while (!limbs_.empty() && limbs_.back() == 0) {
        limbs_.pop_back();
    }
}

unsigned big_unsigned::bit_length() const {
    if (limbs_.empty()) {
        return 0;
    }
    // Only the top limb needs scanning because it is not zero: limbs {0, 5} give 32 + 3 = 35 bits.
    unsigned top = 0;
    for (std::uint32_t high = limbs_.back(); high != 0; high >>= 1) {
        ++top;
    }
    return static_cast<unsigned>(32 * (limbs_.size() - 1)) + top;
}

bool big_unsigned::test_bit(unsigned index) const {
    const std::size_t limb = index / 32;
    return limb < limbs_.size() && ((limbs_[limb] >> (index % 32)) & 1u) != 0;
}

std::uint64_t big_unsigned::low_u64() const {
    std::uint64_t value = 0;
    if (limbs_.size() > 0) {
        value = limbs_[0];
    }
    if (limbs_.size() > 1) {
        value |= static_cast<std::uint64_t>(limbs_[1]) << 32;
    }
    return value;
}

big_unsigned& big_unsigned::multiply_small(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
        // Cannot overflow: (2^32 - 1)^2 plus a carry of at most 2^32 - 1 stays below 2^64.
        const std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
        limb = static_cast<std::uint32_t>(product);
        carry = product >> 32;
    }
    if (carry != 0) {
        limbs_.push_back(static_cast<std::uint32_t>(carry));
    }
    trim();
    return *this;
}

big_unsigned& big_unsigned::add_small(std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::size_t index = 0; carry != 0; ++index) {
        if (index == limbs_.size()) {
            limbs_.push_back(0);
        }
        const std::uint64_t sum = static_cast<std::uint64_t>(limbs_[index]) + carry;
        limbs_[index] = static_cast<std::uint32_t>(sum);
        carry = sum >> 32;
    }
    return *this;
}

big_unsigned& big_unsigned::add(const big_unsigned& addend) {
    if (limbs_.size() < addend.limbs_.size()) {
        limbs_.resize(addend.limbs_.size(), 0u);
    }
    std::uint64_t carry = 0;
    for (std::size_t index = 0; index < limbs_.size(); ++index) {
        const std::uint64_t other = index < addend.limbs_.size() ? addend.limbs_[index] : 0u;
        const std::uint64_t sum = static_cast<std::uint64_t>(limbs_[index]) + other + carry;
        limbs_[index] = static_cast<std::uint32_t>(sum);
        carry = sum >> 32;
    }
    if (carry != 0) {
        limbs_.push_back(static_cast<std::uint32_t>(carry));
    }
    return *this;
}

big_unsigned& big_unsigned::shift_left(unsigned bits) {
    // Zero has to stay the empty list; the insertion below would give it zero limbs.
    if (limbs_.empty()) {
        return *this;
    }
    const unsigned whole = bits / 32;
    const unsigned part = bits % 32;
    if (part != 0) {
        std::uint32_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            // Bits leaving the top of this limb enter the bottom of the next. A part of 0 is kept
            // out because shifting a 32-bit value by 32 is undefined.
            const std::uint32_t next = limb >> (32 - part);
            limb = (limb << part) | carry;
            carry = next;
        }
        if (carry != 0) {
            limbs_.push_back(carry);
        }
    }
    limbs_.insert(limbs_.begin(), whole, 0u);
    return *this;
}

big_unsigned& big_unsigned::shift_right(unsigned bits) {
    const unsigned whole = bits / 32;
    const unsigned part = bits % 32;
    if (whole >= limbs_.size()) {
        limbs_.clear();
        return *this;
    }
    limbs_.erase(limbs_.begin(), limbs_.begin() + whole);
    if (part != 0) {
        for (std::size_t index = 0; index < limbs_.size(); ++index) {
            const std::uint32_t high = index + 1 < limbs_.size() ? limbs_[index + 1] : 0u;
            limbs_[index] = (limbs_[index] >> part) | (high << (32 - part));
        }
    }
    trim();
    return *this;
}

big_unsigned& big_unsigned::subtract(const big_unsigned& other) {
    assert(compare(*this, other) >= 0);
    std::int64_t borrow = 0;
    for (std::size_t index = 0; index < limbs_.size(); ++index) {
        // Signed 64-bit so that a shortfall shows as a negative; adding 2^32 then borrows from the
        // next limb.
        std::int64_t difference = static_cast<std::int64_t>(limbs_[index]) - borrow -
                                  (index < other.limbs_.size() ? other.limbs_[index] : 0);
        borrow = difference < 0 ? 1 : 0;
        if (difference < 0) {
            difference += std::int64_t{1} << 32;
        }
        limbs_[index] = static_cast<std::uint32_t>(difference);
    }
    trim();
    return *this;
}

std::uint32_t big_unsigned::divide_small(std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (std::size_t index = limbs_.size(); index-- > 0;) {
        // The remainder is below the divisor, so this quotient fits in 32 bits.
        const std::uint64_t current = (remainder << 32) | limbs_[index];
        limbs_[index] = static_cast<std::uint32_t>(current / divisor);
        remainder = current % divisor;
    }
    trim();
    return static_cast<std::uint32_t>(remainder);
}

std::uint64_t big_unsigned::take_high(unsigned bits) {
    big_unsigned high = *this;
    high.shift_right(bits);
    assert(high.bit_length() <= 64);
    const unsigned whole = bits / 32;
    const unsigned part = bits % 32;
    if (whole < limbs_.size()) {
        limbs_.resize(whole + (part != 0 ? 1 : 0));
        if (part != 0) {
            // Keeps the low bits of the boundary limb: for bits = 53, whole is 1, part is 21 and
            // the mask is 0x1FFFFF.
            limbs_.back() &= (1u << part) - 1;
        }
        trim();
    }
    return high.low_u64();
}

big_unsigned operator*(const big_unsigned& a, const big_unsigned& b) {
    big_unsigned product;
    if (a.is_zero() || b.is_zero()) {
        return product;
    }
    product.limbs_.assign(a.limbs_.size() + b.limbs_.size(), 0u);
    for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < b.limbs_.size(); ++j) {
            // At most (2^32 - 1)^2 + 2 * (2^32 - 1) = 2^64 - 1, which just fits.
            const std::uint64_t sum = static_cast<std::uint64_t>(a.limbs_[i]) * b.limbs_[j] +
                                      product.limbs_[i + j] + carry;
            product.limbs_[i + j] = static_cast<std::uint32_t>(sum);
            carry = sum >> 32;
        }
        product.limbs_[i + b.limbs_.size()] = static_cast<std::uint32_t>(carry);
    }
    product.trim();
    return product;
}

// Sizes decide first, which holds only while neither operand has zero limbs on top. Returns -1, 0
// or 1.
int compare(const big_unsigned& a, const big_unsigned& b) {
    if (a.limbs_.size() != b.limbs_.size()) {
        return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    }
    for (std::size_t index = a.limbs_.size(); index-- > 0;) {
        if (a.limbs_[index] != b.limbs_[index]) {
            return a.limbs_[index] < b.limbs_[index] ? -1 : 1;
        }
    }
    return 0;
}

std::string big_unsigned::to_decimal() const {
    if (is_zero()) {
        return "0";
    }
    big_unsigned rest = *this;
    std::vector<std::uint32_t> chunks;
    while (!rest.is_zero()) {
        chunks.push_back(rest.divide_small(chunk));
    }
    // The top chunk is printed without padding and the others with nine digits: 1000000005 splits
    // into 5 and 1, giving "1" and "000000005".
    std::string text = std::to_string(chunks.back());
    for (std::size_t index = chunks.size() - 1; index-- > 0;) {
        const std::string part = std::to_string(chunks[index]);
        text += std::string(9 - part.size(), '0') + part;
    }
    return text;
}

void divide(const big_unsigned& a, const big_unsigned& b, big_unsigned& quotient,
            big_unsigned& remainder) {
    assert(!b.is_zero());
    // Both outputs are cleared before a is read, so neither may be the same object as a or b.
    quotient = big_unsigned();
    remainder = big_unsigned();
    // Long division one bit at a time: slow but obviously right.
    for (unsigned index = a.bit_length(); index-- > 0;) {
        remainder.shift_left(1);
        quotient.shift_left(1);
        if (a.test_bit(index)) {
            remainder.add_small(1);
        }
        if (compare(remainder, b) >= 0) {
            remainder.subtract(b);
            quotient.add_small(1);
        }
    }
}

binary_value nearest_binary(const big_unsigned& numerator, const big_unsigned& denominator,
                            unsigned precision) {
    assert(!numerator.is_zero() && !denominator.is_zero());
    assert(precision >= 2 && precision <= 64);
    const int bits = static_cast<int>(precision);
    // Find s with 2^(bits-1) <= numerator * 2^s / denominator < 2^bits.
    int s = bits - 1 -
            (static_cast<int>(numerator.bit_length()) - static_cast<int>(denominator.bit_length()));
    big_unsigned quotient;
    big_unsigned remainder;
    big_unsigned divisor;
    // The bit lengths put the first quotient between 2^(bits-2) and 2^bits, so it is right or one
    // bit short. For 1/10 at 4 bits, s starts at 6: 64/10 = 6 has 3 bits; s = 7 gives 128/10 = 12,
    // remainder 8, which rounds up to 13 * 2^-7.
    for (;;) {
        big_unsigned dividend = numerator;
        divisor = denominator;
        // A negative s scales the denominator instead of cutting bits off the numerator, so the
        // division loses nothing.
        if (s >= 0) {
            dividend.shift_left(static_cast<unsigned>(s));
        } else {
            divisor.shift_left(static_cast<unsigned>(-s));
        }
        divide(dividend, divisor, quotient, remainder);
        const int length = static_cast<int>(quotient.bit_length());
        if (length > bits) {
            --s;
        } else if (length < bits) {
            ++s;
        } else {
            break;
        }
    }
    std::uint64_t significand = quotient.low_u64();
    // Ties to even: compare twice the remainder with the divisor.
    remainder.shift_left(1);
    const int half = compare(remainder, divisor);
    if (half > 0 || (half == 0 && (significand & 1u) != 0)) {
        ++significand;
        // Rounding up all ones carries into an extra bit: 31/2 at 4 bits is 15.5, a tie that goes
        // to 16, kept as 8 * 2^1. At 64 bits the carry wraps to 0, and a shift by 64 would be
        // undefined.
        if (bits == 64 ? significand == 0 : significand == (1ull << bits)) {
            significand = 1ull << (bits - 1);
            --s;
        }
    }
    return {significand, -s};
}

extended_bits nearest_extended(const big_unsigned& numerator, const big_unsigned& denominator) {
    const binary_value nearest = nearest_binary(numerator, denominator, 64);
    // value = significand * 2^exponent = significand * 2^(E - 16383 - 63).
    const int biased = nearest.exponent + 16383 + 63;
    // Keeps to normal numbers: the exponents of denormals and of infinities and NaNs are excluded.
    // The value 1 is 2^63 * 2^-63 and gets 16383.
    assert(biased > 0 && biased < 0x7FFF);
    return {nearest.significand, static_cast<std::uint16_t>(biased)};
}

extended_bits nearest_extended_power_of_ten(int power) {
    const unsigned magnitude = static_cast<unsigned>(power < 0 ? -power : power);
    // Negative powers are taken as 1 / 10^n, with 10^n exact, so the result is rounded once.
    const big_unsigned ten_power = big_unsigned::power(10, magnitude);
    return power >= 0 ? nearest_extended(ten_power, big_unsigned(1))
                      : nearest_extended(big_unsigned(1), ten_power);
}

exact_digits exact_decimal_digits(std::uint64_t bits, int wanted) {
    const unsigned field = static_cast<unsigned>((bits >> 52) & 0x7FF);
    assert(field != 0x7FF);
    std::uint64_t significand = bits & ((1ull << 52) - 1);
    int binary_exponent = -1074;
    // A zero field marks a subnormal, without the implicit bit and with exponent -1074. Otherwise
    // 1075 is the bias 1023 plus the 52 fraction bits: 1.0 has field 1023 and is 2^52 * 2^-52.
    if (field != 0) {
        significand |= 1ull << 52;
        binary_exponent = static_cast<int>(field) - 1075;
    }
    assert(significand != 0);

    // |x| = significand * 2^binary_exponent: an integer part, written out in
    // full, and a fraction over 2^fraction_bits, developed nine digits at a
    // time.
    big_unsigned integer(significand);
    big_unsigned fraction;
    unsigned fraction_bits = 0;
    if (binary_exponent >= 0) {
        integer.shift_left(static_cast<unsigned>(binary_exponent));
    } else {
        fraction_bits = static_cast<unsigned>(-binary_exponent);
        fraction = integer;
        integer.shift_right(fraction_bits);
        big_unsigned whole = integer;
        whole.shift_left(fraction_bits);
        fraction.subtract(whole);
    }

    exact_digits result{"", 0, false};
    std::string all;
    if (!integer.is_zero()) {
        all = integer.to_decimal();
        result.exponent = static_cast<int>(all.size());
    }
    const std::size_t limit = static_cast<std::size_t>(wanted);
    while (all.size() < limit && !fraction.is_zero()) {
        // Moves the next nine digits above bit fraction_bits, where take_high cuts them off. For
        // 2^-9 the block is 001953125: two leading zeros make the exponent -2 and leave 1953125,
        // so 0.1953125 * 10^-2.
        fraction.multiply_small(chunk);
        const std::string part = std::to_string(fraction.take_high(fraction_bits));
        std::string block = std::string(9 - part.size(), '0') + part;
        if (all.empty()) {
            // Leading zeros of a value below 1 only move the exponent.
            const std::size_t first = block.find_first_not_of('0');
            if (first == std::string::npos) {
                result.exponent -= 9;
                continue;
            }
            result.exponent -= static_cast<int>(first);
            block.erase(0, first);
        }
        all += block;
    }
    result.rest_nonzero = !fraction.is_zero();
    // The integer part or the last block can run past the limit; non-zero digits cut here count as
    // rest too.
    if (all.size() > limit) {
        result.rest_nonzero =
            result.rest_nonzero || all.find_first_not_of('0', limit) != std::string::npos;
        all.resize(limit);
    }
    // Short only when the fraction has run out, so the zeros added are true digits.
    all.resize(limit, '0');
    result.digits = all;
    return result;
}

scaled_value scale_exact(const exact_digits& exact, int scale) {
    const int places = exact.exponent + scale;
    scaled_value result{0, exact.rest_nonzero};
    if (places <= 0) {
        result.inexact = true; // the value is not zero
        return result;
    }
    assert(places <= 19 && places <= static_cast<int>(exact.digits.size()));
    // The leading digits form the integer: 12.5 is "125" with exponent 2, and scale 1 takes three
    // digits, 125, with nothing dropped.
    for (int index = 0; index < places; ++index) {
        result.integer =
            result.integer * 10 + static_cast<std::uint64_t>(exact.digits[index] - '0');
    }
    result.inexact =
        result.inexact || exact.digits.find_first_not_of('0', places) != std::string::npos;
    return result;
}

rounded_digits round_exact(const exact_digits& exact, int n) {
    assert(n >= 0 && n < static_cast<int>(exact.digits.size()));
    rounded_digits result{exact.digits.substr(0, static_cast<std::size_t>(n)), exact.exponent};
    // The expansion is exact, so the first dropped digit alone tells whether
    // the value is at or above the halfway point.
    if (exact.digits[static_cast<std::size_t>(n)] >= '5') {
        std::size_t place = result.digits.size();
        // The carry runs left through nines: "996" with exponent 1 at n = 2 becomes "00", then "1"
        // with exponent 2, that is 10. With n = 0 the same path turns 0.75 into 1.
        while (place > 0 && result.digits[place - 1] == '9') {
            result.digits[--place] = '0';
        }
        if (place == 0) {
            result.digits.assign(1, '1');
            result.exponent += 1;
        } else {
            ++result.digits[place - 1];
        }
    }
    // Finds nothing when n is 0 and the value rounds down; the digits are then empty and the
    // exponent is left as it was.
    const std::size_t last = result.digits.find_last_not_of('0');
    result.digits.resize(last == std::string::npos ? 0 : last + 1);
    return result;
}

} // namespace arith::test_support
