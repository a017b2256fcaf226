// The software arithmetic against the host's floating-point unit, on millions
// of seeded operands: random patterns of every class with edge patterns mixed
// in. Stored patterns and all six conditions must be identical.
//
// Each check prints one line per mismatch (the first ten) and a closing line
// with the number of cases run. ARITH_LONG_RUN=1 runs ten times as many.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <type_traits>

#include "realops/engine.hpp"
#include "realops/extended.hpp"
#include "support/extended_print.hpp"
#include "support/long_run.hpp"
#include "support/x87.hpp"

namespace arith {
namespace {

#if ARITH_TEST_X87

using test_support::extended_text;
using test_support::flags_text;
using test_support::from_long_double;
using test_support::to_long_double;
using test_support::x87_session;

constexpr std::uint64_t base_count = 1000000;

std::uint64_t case_count() {
    return test_support::long_run() ? 10 * base_count : base_count;
}

// Counts the cases of one check and prints its first mismatches.
class mismatch_log {
  public:
    explicit mismatch_log(const char* name) : name_(name) {}
    ~mismatch_log() {
        std::printf("%s: %llu cases, %llu mismatches\n", name_,
                    static_cast<unsigned long long>(cases_),
                    static_cast<unsigned long long>(mismatches_));
    }
    mismatch_log(const mismatch_log&) = delete;
    mismatch_log& operator=(const mismatch_log&) = delete;

    void count() { ++cases_; }
    void mismatch(const std::string& line) {
        if (++mismatches_ <= 10) {
            std::printf("%s mismatch: %s\n", name_, line.c_str());
        }
    }
    std::uint64_t mismatches() const { return mismatches_; }

  private:
    const char* name_;
    std::uint64_t cases_ = 0;
    std::uint64_t mismatches_ = 0;
};

std::string hex32(std::uint32_t bits) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(bits));
    return text;
}

// ---------------------------------------------------------------------------
// Operand generators

using generator = std::mt19937_64;

std::uint64_t bits_below(generator& rng, unsigned count) {
    return count >= 64 ? rng() : rng() & ((1ull << count) - 1);
}

bool one_in(generator& rng, unsigned n) {
    return rng() % n == 0;
}

const std::uint32_t real_edges[] = {
    0x00000000, 0x80000000, 0x00000001, 0x80000001, 0x007FFFFF, 0x807FFFFF, 0x00800000,
    0x80800000, 0x00800001, 0x7F7FFFFF, 0xFF7FFFFF, 0x7F7FFFFE, 0x3F800000, 0xBF800000,
    0x3F800001, 0x3F7FFFFF, 0x40000000, 0x40400000, 0x3F000000, 0x40900000, 0x3FC00000,
    0x7F800000, 0xFF800000, 0x7FC00000, 0xFFC00000, 0x7F800001, 0xFF800001, 0x7FBFFFFF,
    0x7FFFFFFF, 0xFFFFFFFF, 0x33800000, 0x34000000, 0x1F800000, 0x5F800000, 0x00400000,
};

// A Real pattern: an edge pattern, or a random one of a random class. Short
// significands (few fraction bits) make exact ties at 24 bits frequent.
std::uint32_t random_real(generator& rng) {
    const std::uint32_t sign = one_in(rng, 2) ? 0x80000000u : 0u;
    std::uint32_t fraction = static_cast<std::uint32_t>(bits_below(rng, 23));
    if (one_in(rng, 4)) {
        const unsigned kept = 1 + static_cast<unsigned>(rng() % 12);
        fraction &= ~((1u << (23 - kept)) - 1);
    }
    switch (rng() % 16) {
    case 0:
    case 1:
        return real_edges[rng() % std::size(real_edges)];
    case 2:
        return sign;
    case 3:
        return sign | (fraction != 0 ? fraction : 1u); // subnormal
    case 4:
        return sign | 0x7F800000u; // infinity
    case 5:
        return sign | 0x7FC00000u | static_cast<std::uint32_t>(bits_below(rng, 22)); // quiet
    case 6:
        return sign | 0x7F800000u | (fraction & 0x3FFFFFu ? fraction & 0x3FFFFFu : 1u);
    case 7:
    case 8:
    case 9: {
        // Near 1, so that sums cancel and products stay in range.
        const auto exponent = static_cast<std::uint32_t>(127 - 30 + rng() % 61);
        return sign | exponent << 23 | fraction;
    }
    default: {
        const auto exponent = static_cast<std::uint32_t>(1 + rng() % 254);
        return sign | exponent << 23 | fraction;
    }
    }
}

// A second addend, often within a few exponents of the first so that
// cancellation and rounding ties happen.
std::uint32_t random_addend(generator& rng, std::uint32_t first) {
    const std::uint32_t exponent = (first >> 23) & 0xFFu;
    if (!one_in(rng, 2) || exponent == 0 || exponent == 0xFF) {
        return random_real(rng);
    }
    const std::uint32_t sign = one_in(rng, 2) ? 0x80000000u : 0u;
    const int shifted = static_cast<int>(exponent) - 28 + static_cast<int>(rng() % 57);
    if (shifted < 1 || shifted > 254) {
        return random_real(rng);
    }
    std::uint32_t fraction = static_cast<std::uint32_t>(bits_below(rng, 23));
    if (one_in(rng, 3)) {
        fraction = first & 0x7FFFFFu; // the same significand
    }
    return sign | static_cast<std::uint32_t>(shifted) << 23 | fraction;
}

Integer random_integer(generator& rng) {
    switch (rng() % 8) {
    case 0:
        return static_cast<Integer>(rng() % 41) - 20;
    case 1: {
        const Integer edges[] = {0, 1, -1, 3, INT32_MIN, INT32_MAX, INT32_MIN + 1, 7, 10};
        return edges[rng() % std::size(edges)];
    }
    case 2: {
        const auto power = static_cast<std::uint32_t>(1u << (rng() % 31));
        return one_in(rng, 2) ? static_cast<Integer>(power) : -static_cast<Integer>(power);
    }
    case 3:
        return static_cast<Integer>(rng() % 2000) - 1000;
    default:
        return static_cast<Integer>(static_cast<std::uint32_t>(rng()));
    }
}

std::uint64_t random_double_bits(generator& rng) {
    const std::uint64_t sign = one_in(rng, 2) ? 1ull << 63 : 0;
    std::uint64_t fraction = bits_below(rng, 52);
    if (one_in(rng, 4)) {
        fraction &= ~((1ull << (52 - 1 - rng() % 30)) - 1);
    }
    switch (rng() % 10) {
    case 0:
        return sign;
    case 1:
        return sign | (fraction != 0 ? fraction : 1u);
    case 2:
        return sign | 0x7FF0000000000000ull;
    case 3:
        return sign | 0x7FF0000000000000ull | (fraction != 0 ? fraction : 1u);
    case 4:
    case 5:
    case 6:
        return sign | (1023 - 40 + rng() % 81) << 52 | fraction;
    default:
        return sign | (1 + rng() % 2046) << 52 | fraction;
    }
}

// An extended operand: the widening of a random double, a product of two of
// them (all 64 bits in use), a value near the limits of the extended range,
// or a raw 80-bit pattern of any kind, unsupported encodings included.
extended random_extended(generator& rng) {
    unsigned ignored = 0;
    switch (rng() % 8) {
    case 0:
    case 1:
        return extended_from_double(random_double_bits(rng), ignored);
    case 2:
    case 3:
    case 4: {
        const extended a = extended_from_double(random_double_bits(rng), ignored);
        const extended b = extended_from_double(random_double_bits(rng), ignored);
        return extended_multiply(a, b, ignored);
    }
    case 5: {
        // Full 64-bit significands near the top or the bottom of the range.
        const std::uint16_t sign = one_in(rng, 2) ? 0x8000u : 0u;
        const auto exponent = one_in(rng, 2) ? static_cast<std::uint16_t>(rng() % 70)
                                             : static_cast<std::uint16_t>(0x7FFE - rng() % 70);
        std::uint64_t significand = rng();
        if (exponent != 0) {
            significand |= 1ull << 63;
        }
        return extended{significand, static_cast<std::uint16_t>(sign | exponent)};
    }
    case 6: {
        // Near 1, with short significands for ties.
        const std::uint16_t sign = one_in(rng, 2) ? 0x8000u : 0u;
        const auto exponent = static_cast<std::uint16_t>(0x3FFF - 70 + rng() % 141);
        std::uint64_t significand = rng() | 1ull << 63;
        if (one_in(rng, 2)) {
            significand &= ~((1ull << (rng() % 63)) - 1);
        }
        return extended{significand, static_cast<std::uint16_t>(sign | exponent)};
    }
    default:
        return extended{rng(), static_cast<std::uint16_t>(rng())};
    }
}

// ---------------------------------------------------------------------------
// The reference: the same steps on long double, in a session of the unit.

enum class x87_operation { multiply, divide, add };

extended x87_apply(x87_operation operation, extended a, extended b, unsigned& flags) {
    volatile long double x = to_long_double(a);
    volatile long double y = to_long_double(b);
    const x87_session session;
    volatile long double r = 0;
    switch (operation) {
    case x87_operation::multiply:
        r = x * y;
        break;
    case x87_operation::divide:
        r = x / y;
        break;
    case x87_operation::add:
        r = x + y;
        break;
    }
    flags = session.conditions();
    return from_long_double(r);
}

std::uint32_t x87_store(extended value, unsigned& flags) {
    volatile long double x = to_long_double(value);
    const x87_session session;
    volatile float stored = static_cast<float>(x);
    // A store raises no denormal condition; on 32-bit x86 the compiler's
    // reload of its rounded temporary would (for a subnormal result).
    flags = session.conditions() & ~ext_flag::denormal;
    const float result = stored;
    std::uint32_t bits = 0;
    std::memcpy(&bits, &result, 4);
    return bits;
}

// The pattern of a double or a float, widened by the unit. The pattern
// reaches the unit inside the session: on 32-bit x86 any load of it into a
// register would quiet a signaling NaN, raising invalid.
template <typename Narrow, typename Bits> extended x87_widen(Bits bits, unsigned& flags) {
    static_assert(sizeof(Narrow) == sizeof(Bits));
    const x87_session session;
    Narrow narrow = 0;
    std::memcpy(&narrow, &bits, sizeof narrow);
    volatile long double wide = narrow;
    flags = session.conditions();
    return from_long_double(wide);
}

// ---------------------------------------------------------------------------
// Engines on Real operands

std::string real_line(const char* op, std::uint32_t a, const std::string& b, const arith_result& hw,
                      const arith_result& sw) {
    return hex32(a) + " " + op + " " + b + ": hardware " + hex32(hw.value.bits) + " [" +
           flags_text(hw.flags) + "], software " + hex32(sw.value.bits) + " [" +
           flags_text(sw.flags) + "]";
}

bool same(const arith_result& x, const arith_result& y) {
    return x.value == y.value && x.flags == y.flags;
}

// One operation of both engines on the same seeded operands. The second
// operand is drawn for the operation, as a Real pattern or as the bits of an
// Integer divisor.
struct engine_operation {
    const char* name;
    const char* log_name;
    std::uint64_t seed;
    const char* symbol;
    std::uint32_t (*draw)(generator& rng, Real a);
    arith_result (*apply)(const arith_engine& engine, Real a, std::uint32_t b);
    std::string (*shown)(std::uint32_t b);
};

Integer as_integer(std::uint32_t bits) {
    return static_cast<Integer>(bits);
}

const engine_operation engine_operations[] = {
    {"Multiply", "engine multiply", 0x5EED0001, "*",
     [](generator& rng, Real) { return random_real(rng); },
     [](const arith_engine& engine, Real a, std::uint32_t b) {
         return engine.multiply(a, Real{b});
     },
     hex32},
    {"DivideByAnInteger", "engine divide", 0x5EED0002, "/",
     [](generator& rng, Real) { return static_cast<std::uint32_t>(random_integer(rng)); },
     [](const arith_engine& engine, Real a, std::uint32_t b) {
         return engine.divide(a, extended_from_integer(as_integer(b)));
     },
     [](std::uint32_t b) { return std::to_string(as_integer(b)); }},
    {"Add", "engine add", 0x5EED0003, "+",
     [](generator& rng, Real a) { return random_addend(rng, a.bits); },
     [](const arith_engine& engine, Real a, std::uint32_t b) { return engine.add(a, Real{b}); },
     hex32},
};

class EngineDifferential : public ::testing::TestWithParam<engine_operation> {};

TEST_P(EngineDifferential, StoresTheSamePatternsAndConditions) {
    const engine_operation& operation = GetParam();
    generator rng(operation.seed);
    mismatch_log log(operation.log_name);
    const std::uint64_t n = case_count();
    for (std::uint64_t i = 0; i < n; ++i) {
        const Real a{random_real(rng)};
        const std::uint32_t b = operation.draw(rng, a);
        const arith_result hw = operation.apply(hardware_engine(), a, b);
        const arith_result sw = operation.apply(software_engine(), a, b);
        log.count();
        if (!same(hw, sw)) {
            log.mismatch(real_line(operation.symbol, a.bits, operation.shown(b), hw, sw));
        }
    }
    EXPECT_EQ(log.mismatches(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Operations, EngineDifferential, ::testing::ValuesIn(engine_operations),
                         [](const ::testing::TestParamInfo<engine_operation>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------
// The extended operations alone

void check_extended(const char* name, const char* symbol, x87_operation operation,
                    extended (*software)(extended, extended, unsigned&), std::uint64_t seed) {
    generator rng(seed);
    mismatch_log log(name);
    const std::uint64_t n = case_count();
    for (std::uint64_t i = 0; i < n; ++i) {
        const extended a = random_extended(rng);
        const extended b = random_extended(rng);
        unsigned hw_flags = 0;
        unsigned sw_flags = 0;
        const extended hw = x87_apply(operation, a, b, hw_flags);
        const extended sw = software(a, b, sw_flags);
        log.count();
        if (hw != sw || hw_flags != sw_flags) {
            log.mismatch(extended_text(a) + " " + symbol + " " + extended_text(b) + ": hardware " +
                         extended_text(hw) + " [" + flags_text(hw_flags) + "], software " +
                         extended_text(sw) + " [" + flags_text(sw_flags) + "]");
        }
    }
    EXPECT_EQ(log.mismatches(), 0u);
}

TEST(ExtendedDifferential, MultiplyMatchesLongDouble) {
    check_extended("extended multiply", "*", x87_operation::multiply, extended_multiply,
                   0x5EED0004);
}

TEST(ExtendedDifferential, DivideMatchesLongDouble) {
    check_extended("extended divide", "/", x87_operation::divide, extended_divide, 0x5EED0005);
}

TEST(ExtendedDifferential, AddMatchesLongDouble) {
    check_extended("extended add", "+", x87_operation::add, extended_add, 0x5EED0006);
}

TEST(ExtendedDifferential, StoreMatchesConversionToFloat) {
    generator rng(0x5EED0007);
    mismatch_log log("extended store");
    const std::uint64_t n = case_count();
    for (std::uint64_t i = 0; i < n; ++i) {
        extended value = random_extended(rng);
        if (one_in(rng, 2)) {
            // Around the Real range: exponents of Real's limits, any significand.
            const std::uint16_t sign = value.sign_exponent & 0x8000u;
            const auto exponent = static_cast<std::uint16_t>(
                one_in(rng, 2) ? 0x3FFF - 126 - 30 + rng() % 35 : 0x3FFF + 127 - 3 + rng() % 6);
            value = extended{rng() | 1ull << 63, static_cast<std::uint16_t>(sign | exponent)};
            if (one_in(rng, 2)) {
                value.significand &= ~((1ull << (rng() % 63)) - 1);
            }
        }
        unsigned hw_flags = 0;
        unsigned sw_flags = 0;
        const std::uint32_t hw = x87_store(value, hw_flags);
        const std::uint32_t sw = extended_to_real(value, sw_flags);
        log.count();
        if (hw != sw || hw_flags != sw_flags) {
            log.mismatch(extended_text(value) + ": hardware " + hex32(hw) + " [" +
                         flags_text(hw_flags) + "], software " + hex32(sw) + " [" +
                         flags_text(sw_flags) + "]");
        }
    }
    EXPECT_EQ(log.mismatches(), 0u);
}

// One widening by the unit and by the software; `shown` names the pattern in
// a mismatch.
template <typename Narrow, typename Bits>
void compare_widening(mismatch_log& log, Bits bits,
                      std::type_identity_t<extended (*)(Bits, unsigned&)> software,
                      std::type_identity_t<std::string (*)(Bits)> shown) {
    unsigned hw_flags = 0;
    unsigned sw_flags = 0;
    const extended hw = x87_widen<Narrow>(bits, hw_flags);
    const extended sw = software(bits, sw_flags);
    log.count();
    if (hw != sw || hw_flags != sw_flags) {
        log.mismatch(shown(bits) + ": hardware " + extended_text(hw) + " [" + flags_text(hw_flags) +
                     "], software " + extended_text(sw) + " [" + flags_text(sw_flags) + "]");
    }
}

TEST(ExtendedDifferential, WideningMatchesLongDoubleConversion) {
    generator rng(0x5EED0008);
    mismatch_log log("extended widening");
    const std::uint64_t n = case_count();
    for (std::uint64_t i = 0; i < n; ++i) {
        compare_widening<double>(log, random_double_bits(rng), extended_from_double,
                                 [](std::uint64_t bits) {
                                     char text[32];
                                     std::snprintf(text, sizeof text, "double %016llX",
                                                   static_cast<unsigned long long>(bits));
                                     return std::string(text);
                                 });
        compare_widening<float>(log, random_real(rng), extended_from_real,
                                [](std::uint32_t bits) { return "real " + hex32(bits); });
    }
    EXPECT_EQ(log.mismatches(), 0u);
}

#else

TEST(EngineDifferential, NeedsTheX87Format) {
    GTEST_SKIP() << "the host's long double is not the 80-bit extended format";
}

#endif

} // namespace
} // namespace arith
