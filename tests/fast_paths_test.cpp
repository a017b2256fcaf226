// The fast paths of the number paths against the plain forms they stand in
// for, over seeded values and the edges of each path: the ordinary extended
// product, the integer estimate of the power-table method, the sixteen
// digits at once, the digit positions in whole words and the short F field
// made in a word.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/build.hpp"
#include "numfmt/conversion.hpp"
#include "numfmt/fixed_field.hpp"
#include "numfmt/number_field.hpp"
#include "numfmt/octal_powers_method.hpp"
#include "numfmt/power_table_method.hpp"
#include "numfmt/sixteen_digits.hpp"
#include "numfmt/text_word.hpp"
#include "numfmt/widen.hpp"
#include "realops/extended.hpp"
#include "realops/ordinary_product.hpp"
#include "support/digit_pairs.hpp"
#include "support/digit_records.hpp"
#include "support/fixed_fields.hpp"
#include "support/log10_estimate.hpp"

namespace {

using arith::extended;

constexpr int seeded_cases = 200000;

// ---------------------------------------------------------------------------
// The ordinary product and integer.

extended normal(std::uint64_t significand, unsigned biased, bool negative = false) {
    return extended{significand | (1ull << 63),
                    static_cast<std::uint16_t>((negative ? 0x8000u : 0u) | biased)};
}

void expect_same_product(extended a, extended b) {
    ASSERT_TRUE(arith::product_is_ordinary(a, b));
    unsigned flags = 0;
    const extended plain = arith::extended_multiply(a, b, flags);
    const extended fast = arith::ordinary_product(a, b);
    EXPECT_EQ(fast.significand, plain.significand)
        << std::hex << a.significand << " " << a.sign_exponent << " * " << b.significand << " "
        << b.sign_exponent;
    EXPECT_EQ(fast.sign_exponent, plain.sign_exponent)
        << std::hex << a.significand << " " << a.sign_exponent << " * " << b.significand << " "
        << b.sign_exponent;
}

TEST(FastPaths, OrdinaryProductIsExtendedMultiply) {
    struct edge {
        std::uint64_t a;
        std::uint64_t b;
        const char* what;
    };
    const edge edges[] = {
        {1ull << 63, 1ull << 63, "1 * 1: exact, leading one at bit 126"},
        {~0ull, ~0ull, "largest significands: leading one at bit 127"},
        {~0ull, (1ull << 63) | 1, "rounds up to 10.000...0: the carry out of the kept bits"},
        {0xC000000000000000, 0x8000000000000001, "three quarters above a unit: up"},
        {0x8000000000000001, 0x8000000000000001, "a quarter unit below: down"},
        {0x8000000000000003, 0xAAAAAAAAAAAAAAAB, "near a tie"},
        {0xCCCCCCCCCCCCCCCD, 0xA000000000000000, "one tenth times ten"},
        {0x8000000000000001, 0xFFFFFFFFFFFFFFFE, "kept part odd"},
    };
    for (const edge& e : edges) {
        SCOPED_TRACE(e.what);
        expect_same_product(normal(e.a, 0x3FFF), normal(e.b, 0x3FFF));
        expect_same_product(normal(e.a, 0x3FFF, true), normal(e.b, 0x4100));
    }
    // Exact ties at bit 64, kept part even and odd: a = 2^63 + x, b = 2^63 + 1
    // with the low product half a unit.
    for (std::uint64_t low = 0; low < 64; ++low) {
        expect_same_product(normal(1ull << 63, 0x3FFF), normal(low, 0x3FFF));
        expect_same_product(normal(0xFFFFFFFFFFFFFFFF - low, 0x3FFF), normal(1ull << 62, 0x3FFF));
    }
    // The ends of the ordinary range.
    expect_same_product(normal(~0ull, 1), normal(~0ull, 0x3FFF));
    expect_same_product(normal(~0ull, 0x7FFC), normal(~0ull, 0x3FFF));
    std::mt19937_64 engine(15);
    for (int i = 0; i < seeded_cases; ++i) {
        // Mostly the operands of the conversion: values of the double range
        // times powers of ten; every significand pattern.
        const unsigned ea = 0x3FFF - 1100 + static_cast<unsigned>(engine() % 2200);
        const unsigned eb = 0x3FFF - 1100 + static_cast<unsigned>(engine() % 2200);
        std::uint64_t sa = engine();
        std::uint64_t sb = engine();
        if (i % 4 == 0) {
            sa &= ~0ull << 40; // a short significand, as a widened single has
        }
        if (i % 8 == 1) {
            sb = ~0ull - (sb & 0xFF); // all ones above: carries
        }
        expect_same_product(normal(sa, ea, (i & 1) != 0), normal(sb, eb));
        if (HasFailure()) {
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// The integer estimate of the power-table method.

TEST(FastPaths, IntegerEstimateIsTheExtendedOne) {
    for (std::int32_t e = -1100; e < 1100; ++e) {
        ASSERT_EQ(arith::power_table_integer_estimate(e),
                  arith::test_support::extended_exponent_estimate(e))
            << e;
    }
}

// ---------------------------------------------------------------------------
// Sixteen digits at once.

TEST(FastPaths, SixteenDigitsAtOnceAreThoseOneByOne) {
    std::vector<std::uint64_t> values = {0,
                                         1,
                                         9,
                                         10,
                                         99999999,
                                         100000000,
                                         1000000000000000,
                                         1000000000000001,
                                         9999999999999999,
                                         1234567800000000,
                                         1234567890123450,
                                         5000000000000000,
                                         4500000000000000};
    for (std::uint64_t p = 1; p < 10000000000000000ull; p *= 10) {
        values.push_back(p);
        values.push_back(p - 1);
        values.push_back(p * 9);
    }
    std::mt19937_64 engine(18);
    for (int i = 0; i < seeded_cases; ++i) {
        std::uint64_t value = engine() % 10000000000000000ull;
        // Cut to a random number of leading digits, for trailing zeros.
        std::uint64_t unit = 1;
        for (std::uint64_t places = engine() % 17; places > 0; --places) {
            unit *= 10;
        }
        values.push_back(value / unit * unit);
    }
    for (const std::uint64_t value : values) {
        char fast[18];
        char plain[18];
        std::memset(fast, '7', sizeof fast);
        std::memset(plain, '7', sizeof plain);
        const int fast_count =
            arith::put_sixteen_digits(static_cast<std::uint32_t>(value / 100000000),
                                      static_cast<std::uint32_t>(value % 100000000), fast);
        arith::test_support::put_eight_digits(static_cast<std::uint32_t>(value / 100000000), plain);
        arith::test_support::put_eight_digits(static_cast<std::uint32_t>(value % 100000000),
                                              plain + 8);
        int plain_count = 16;
        while (plain_count > 1 && plain[plain_count - 1] == '0') {
            --plain_count;
        }
        ASSERT_EQ(std::string(fast, 18), std::string(plain, 18)) << value;
        ASSERT_EQ(fast_count, plain_count) << value;
    }
}

TEST(FastPaths, EightDigitLanesAreTheDigits) {
    for (const std::uint32_t value :
         {0u, 1u, 10u, 99u, 100u, 9999u, 10000u, 12345678u, 99999999u, 90909090u, 10000001u}) {
        const std::uint64_t lanes = arith::eight_digit_lanes(value);
        std::uint32_t rest = value;
        for (int place = 7; place >= 0; --place) {
            EXPECT_EQ((lanes >> (8 * place)) & 0xFF, rest % 10) << value << " place " << place;
            rest /= 10;
        }
    }
}

// ---------------------------------------------------------------------------
// Digit positions in whole words.

// The field through the plain positions (no room past the width) and
// through the whole words (room for the scratch), which must agree.
void expect_same_field(const arith::decimal_digits& record, const arith::field_request& request) {
    const auto width = static_cast<std::size_t>(request.width);
    std::vector<char> plain(width + arith::number_field_scratch, '#');
    std::vector<char> fast(width + arith::number_field_scratch, '#');
    const bool plain_built = arith::layout_number_field_in(record, request, plain.data(), width);
    const bool fast_built =
        arith::layout_number_field_in(record, request, fast.data(), fast.size());
    ASSERT_EQ(fast_built, plain_built);
    if (plain_built) {
        ASSERT_EQ(std::string(fast.data(), width), std::string(plain.data(), width))
            << arith::test_support::digit_text(record) << "e" << record.exponent << " B"
            << request.before << " A" << request.after << " E" << request.exponent_digits << " w"
            << request.width;
        // Nothing is written past the width without the room for it.
        ASSERT_EQ(std::string(plain.data() + width, arith::number_field_scratch),
                  std::string(arith::number_field_scratch, '#'));
    }
}

TEST(FastPaths, DigitPositionsInWordsAreThoseOneByOne) {
    std::mt19937_64 engine(19);
    const char digits[] = "0123456789";
    for (int i = 0; i < seeded_cases; ++i) {
        const auto count = static_cast<std::size_t>(engine() % 17);
        std::string text;
        for (std::size_t d = 0; d < count; ++d) {
            text += digits[d == 0 ? 1 + engine() % 9 : engine() % 10];
        }
        if (count == 1 && engine() % 8 == 0) {
            text = "0";
        }
        const int exponent = static_cast<int>(engine() % 24) - 8;
        const arith::decimal_digits record = arith::test_support::make_record(text, exponent);
        const bool exponent_form = engine() % 3 == 0;
        arith::field_request request{};
        request.sign = engine() % 2 == 0 ? '-' : '\0';
        request.before = static_cast<std::int32_t>(engine() % 10);
        request.after = static_cast<std::int32_t>(engine() % 12);
        request.exponent_digits = exponent_form ? 1 + static_cast<std::int32_t>(engine() % 3) : 0;
        request.exponent_letter = exponent_form && engine() % 2 == 0 ? 'E' : '\0';
        request.width = static_cast<std::int32_t>(engine() % 32);
        request.capacity = engine() % 2 == 0 ? 255 : 136;
        expect_same_field(record, request);
        if (HasFailure()) {
            return;
        }
    }
}

TEST(FastPaths, DigitPositionsAtTheirEdges) {
    // Sixteen positions, the most in words; leading zeros filling them; no
    // digit taken; every count of digits taken.
    const arith::decimal_digits sixteen = arith::test_support::make_record("1234567890123456", 3);
    for (std::int32_t before = 0; before <= 16; ++before) {
        for (std::int32_t after = 0; before + after <= 18; ++after) {
            expect_same_field(sixteen, {'-', before, after, 0, 0, 24, 255});
            expect_same_field(sixteen, {0, before, after, 3, 'E', 28, 255});
        }
    }
    for (int exponent = -20; exponent <= 2; ++exponent) {
        expect_same_field(arith::test_support::make_record("9876543", exponent),
                          {0, 2, 14, 0, 0, 20, 255});
    }
    expect_same_field(arith::test_support::make_record("", 0), {0, 0, 7, 0, 0, 16, 255});
    expect_same_field(arith::test_support::make_record("0", 0), {0, 1, 0, 0, 0, 2, 255});
}

// ---------------------------------------------------------------------------
// The short F field in a word against the plain steps and the layout.

// The same field from the word, or "other" where it is not short.
std::string short_fixed(const arith::decimal_digits& record, std::int32_t w, std::int32_t d,
                        std::int32_t capacity) {
    const arith::short_fixed_text field = arith::short_fixed_field(record, w, d, capacity);
    switch (field.kind) {
    case arith::short_field::other:
        return "other";
    case arith::short_field::asterisks:
        return std::string(static_cast<std::size_t>(w), '*');
    case arith::short_field::text:
        break;
    }
    std::string text(static_cast<std::size_t>(w - field.length), ' ');
    for (std::int32_t index = 0; index < field.length; ++index) {
        text += static_cast<char>(field.text >> (8 * index));
    }
    // No byte of the word past the text is set.
    EXPECT_EQ(field.length == 8 ? 0 : field.text >> (8 * field.length), 0u);
    return text;
}

// Every field of the record for w from 0 to 20 and d from 0 to 10 that is
// short is the plain one; a field of width 8 or less (d at most 8) is always
// short. Returns how many were short.
int expect_short_fields_plain(const arith::decimal_digits& record, std::int32_t capacity) {
    int short_fields = 0;
    for (std::int32_t w = 0; w <= 20; ++w) {
        for (std::int32_t d = 0; d <= 10; ++d) {
            const std::string fast = short_fixed(record, w, d, capacity);
            if (fast == "other") {
                EXPECT_FALSE(w <= 8 && d <= 8) << arith::test_support::digit_text(record) << " e"
                                               << record.exponent << " F" << w << "." << d;
                continue;
            }
            ++short_fields;
            EXPECT_EQ(fast, arith::test_support::plain_fixed_field(record, w, d, capacity))
                << "'" << arith::test_support::digit_text(record) << "' e" << record.exponent
                << " sign '" << record.sign << "' F" << w << "." << d << " capacity " << capacity;
        }
    }
    return short_fields;
}

TEST(FastPaths, ShortFixedFieldIsThePlainOneForConvertedSingles) {
    // The records the F item gets: the conversions of seeded singles of
    // every magnitude, by both methods, with both capacities.
    std::mt19937 engine(23);
    int short_fields = 0;
    for (int i = 0; i < seeded_cases / 50; ++i) {
        const std::uint32_t bits = static_cast<std::uint32_t>(engine());
        const arith::build_description& build =
            i % 2 == 0 ? arith::arithtest_build : arith::arithtest2_build;
        const arith::conversion_result converted =
            arith::to_decimal_digits_bits(arith::double_bits_from_real(bits), build);
        if (!converted.ok) {
            continue;
        }
        short_fields += expect_short_fields_plain(converted.record, build.field_capacity);
        if (HasFailure()) {
            return;
        }
    }
    EXPECT_GT(short_fields, seeded_cases);
}

TEST(FastPaths, ShortFixedFieldAtItsEdges) {
    // Raises that run through nines, up to a carry out of every shown digit;
    // dropped digits just below and at five; records shorter than eight
    // digits, with "0" past the count as a conversion leaves them; zero;
    // nothing kept; every exponent from far below the field to past it.
    const std::string records[] = {
        "9999999999999999",
        "99999995",
        "9999999",
        "99999994",
        "95",
        "949999",
        "5",
        "4999999999999999",
        "5000000000000001",
        "1",
        "45",
        "123456789",
        "12345675",
        "1234567",
        "0",
        "",
    };
    for (const std::string& digits : records) {
        for (int exponent = -12; exponent <= 12; ++exponent) {
            for (const char sign : {' ', '-'}) {
                for (const std::int32_t capacity : {255, 136, 5}) {
                    expect_short_fields_plain(
                        arith::test_support::make_record(digits, exponent, sign, '0'), capacity);
                }
            }
        }
        if (HasFailure()) {
            return;
        }
    }
    // A few fields written out: a raise carried to one place more, a value
    // that rounds to zero losing its sign, and a number too wide.
    const auto record = [](const std::string& digits, int exponent, char sign) {
        return arith::test_support::make_record(digits, exponent, sign, '0');
    };
    EXPECT_EQ(short_fixed(record("99999995", 1, '-'), 8, 3, 255), " -10.000");
    EXPECT_EQ(short_fixed(record("9996", 0, ' '), 8, 3, 255), "   1.000");
    EXPECT_EQ(short_fixed(record("4", -3, '-'), 8, 3, 255), "    .000");
    EXPECT_EQ(short_fixed(record("5", -3, '-'), 8, 3, 255), "   -.001");
    EXPECT_EQ(short_fixed(record("45", 1, ' '), 8, 3, 255), "   4.500");
    EXPECT_EQ(short_fixed(record("5", 0, ' '), 3, 0, 255), " 1.");
    EXPECT_EQ(short_fixed(record("1", 5, '-'), 8, 3, 255), "********");
}

TEST(FastPaths, TextWordsKeepTheirCharactersInOrder) {
    // The first character is the lowest byte, on a host of either order.
    char stored[9] = {};
    arith::store_text_word(stored, 0x3837363534333231ull);
    EXPECT_STREQ(stored, "12345678");
    EXPECT_EQ(arith::load_text_word("ABCDEFGH"), 0x4847464544434241ull);
    EXPECT_EQ(arith::bytes_reversed(0x0102030405060708ull), 0x0807060504030201ull);
}

} // namespace
