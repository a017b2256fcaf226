// The operations of the engine check where the host has the unit: each runs
// its steps once on the software side and once on the hardware side, and the
// stored pattern and every condition must be the same.
#include <iterator>

#include "base/bit_layout.hpp"
#include "numfmt/octal_powers_method.hpp"
#include "numfmt/power_table_method.hpp"
#include "numfmt/powers_of_ten.hpp"
#include "realops/engine.hpp"
#include "realops/extended_steps.hpp"
#include "tools/check_operands.hpp"
#include "tools/check_operation.hpp"
#include "tools/check_text.hpp"

namespace arith::check {

namespace {

constexpr unsigned every_flag = 0x3F;

Real real_of(std::uint64_t word) {
    return Real{static_cast<std::uint32_t>(word)};
}

check_outcome outcome_of(const arith_result& result) {
    return check_outcome{result.value.bits, 0, result.flags};
}

// The hardware side of the table: hardware_steps() is present wherever
// these operations are chosen.
const extended_steps& unit() {
    return *hardware_steps();
}

// The product and the sum: two Reals, loaded, combined and stored.

check_operands draw_product(random_stream& rng) {
    const std::uint32_t first = draw_real(rng);
    return {first, draw_factor(rng, first)};
}

check_outcome run_product(const arith_engine& engine, const check_operands& operands) {
    return outcome_of(engine.multiply(real_of(operands.first), real_of(operands.second)));
}

check_operands draw_sum(random_stream& rng) {
    const std::uint32_t first = draw_real(rng);
    return {first, draw_addend(rng, first)};
}

check_outcome run_sum(const arith_engine& engine, const check_operands& operands) {
    return outcome_of(engine.add(real_of(operands.first), real_of(operands.second)));
}

// The quotient of a Real by an Integer, the Integer widened exactly first;
// the second word holds the Integer's 32-bit pattern.

check_operands draw_quotient(random_stream& rng) {
    const std::uint32_t first = draw_real(rng);
    return {first, static_cast<std::uint32_t>(draw_integer(rng))};
}

check_outcome run_quotient(const arith_engine& engine, const check_operands& operands) {
    const auto divisor = static_cast<Integer>(static_cast<std::uint32_t>(operands.second));
    return outcome_of(engine.divide(real_of(operands.first), extended_from_integer(divisor)));
}

// The comparison of two Reals: the order, with the loads' conditions.

check_operands draw_comparison(random_stream& rng) {
    const std::uint32_t first = draw_real(rng);
    return {first, draw_compared(rng, first)};
}

check_outcome run_comparison(const extended_steps& steps, const check_operands& operands) {
    unsigned flags = 0;
    const real_order order = steps.order(real_of(operands.first), real_of(operands.second), flags);
    return check_outcome{static_cast<std::uint64_t>(order), 0, flags};
}

void put_order(const check_outcome& outcome, std::string& line) {
    static constexpr const char* names[] = {"less", "equal", "greater", "unordered"};
    line += outcome.value < std::size(names) ? names[outcome.value] : "?";
    put_flags(outcome.flags, line);
}

// The store of an extended value into a Real: the significand in the first
// word, the sign and exponent in the second.

extended extended_of(const check_operands& operands) {
    return extended{operands.first, static_cast<std::uint16_t>(operands.second)};
}

check_operands draw_store(random_stream& rng) {
    const extended value = draw_stored(rng);
    return {value.significand, value.sign_exponent};
}

check_outcome run_store(const extended_steps& steps, const check_operands& operands) {
    unsigned flags = 0;
    const std::uint32_t stored = steps.store(extended_of(operands), flags);
    return check_outcome{stored, 0, flags};
}

void put_stored_operand(const check_operands& operands, std::string& line) {
    put_extended(extended_of(operands), line);
}

// The extended steps of the octal-powers conversion (arithtest's): the
// magnitude widened, scaled by one power of ten per non-zero octal digit of
// the exponent estimate, and by one tenth more when the estimate was one too
// low. The result is the scaled value and the decimal exponent.

check_operands draw_conversion(random_stream& rng) {
    return {draw_converted(rng), 0};
}

check_outcome run_octal_steps(const extended_steps& steps, const check_operands& operands) {
    unsigned flags = 0;
    extended y = steps.widen_double(operands.first & double_layout::magnitude_mask, flags);
    std::int32_t k =
        octal_powers_exponent_estimate(extended_layout::exponent(y.sign_exponent),
                                       static_cast<std::uint32_t>(y.significand >> 56));
    const std::span<const power_of_ten> powers =
        k > 0 ? octal_downward_powers() : octal_upward_powers();
    std::uint32_t rest = k < 0 ? 0u - static_cast<std::uint32_t>(k) : static_cast<std::uint32_t>(k);
    for (std::size_t place = 0; rest != 0; ++place, rest >>= 3) {
        const std::size_t digit = rest & 7u;
        const std::size_t index = place * octal_digits_per_place + (digit - 1);
        if (digit != 0 && index < powers.size()) {
            y = steps.multiply(y, powers[index].value, flags);
        }
    }
    if (steps.at_least(y, octal_digit_limit)) {
        y = steps.multiply(y, nearest_one_tenth(), flags);
        k += 1;
    }
    return check_outcome{
        y.significand,
        static_cast<std::uint32_t>(y.sign_exponent) | static_cast<std::uint32_t>(k) << 16, flags};
}

void put_double_operand(const check_operands& operands, std::string& line) {
    put_hex64(operands.first, line);
}

void put_scaled(const check_outcome& outcome, std::string& line) {
    put_extended(extended{outcome.value, static_cast<std::uint16_t>(outcome.extra)}, line);
    line += " k ";
    put_decimal(static_cast<std::int16_t>(outcome.extra >> 16), line);
    put_flags(outcome.flags, line);
}

// The extended steps of the power-table conversion (arithtest2's): the
// magnitude widened and scaled by the power of ten that makes it an 18-digit
// integer, rounded to that integer, and scaled once more, by one power less,
// when the integer came out at 10^18 or above. The result is the integer and
// the decimal exponent.

constexpr std::uint64_t eighteen_digit_limit = 1000000000000000000ull; // 10^18
constexpr int scaling_passes = 3;

check_outcome run_table_steps(const extended_steps& steps, const check_operands& operands) {
    unsigned flags = 0;
    const extended magnitude =
        steps.widen_double(operands.first & double_layout::magnitude_mask, flags);
    const std::int32_t e =
        static_cast<std::int32_t>(extended_layout::exponent(magnitude.sign_exponent)) -
        extended_layout::bias;
    std::int32_t k = power_table_integer_estimate(e);
    std::uint64_t n = 0;
    const std::span<const extended> powers = scaling_powers();
    for (int pass = 1; pass <= scaling_passes; ++pass) {
        const std::int32_t m = 18 - k;
        const auto index = static_cast<std::size_t>(m < 0 ? -m : m);
        if (index >= powers.size()) {
            break;
        }
        const extended scaled = m >= 0 ? steps.multiply(magnitude, powers[index], flags)
                                       : steps.divide(magnitude, powers[index], flags);
        n = steps.nearest_integer(scaled);
        if (n < eighteen_digit_limit) {
            break;
        }
        k += 1;
        if (n == eighteen_digit_limit) {
            break;
        }
    }
    return check_outcome{n, static_cast<std::uint32_t>(k), flags};
}

void put_integer(const check_outcome& outcome, std::string& line) {
    put_decimal(static_cast<std::int64_t>(outcome.value), line);
    line += " k ";
    put_decimal(static_cast<std::int32_t>(outcome.extra), line);
    put_flags(outcome.flags, line);
}

// Each operation's two sides.
template <check_outcome (*run)(const arith_engine&, const check_operands&)>
check_outcome on_software_engine(const check_operands& operands) {
    return run(software_engine(), operands);
}
template <check_outcome (*run)(const arith_engine&, const check_operands&)>
check_outcome on_hardware_engine(const check_operands& operands) {
    return run(hardware_engine(), operands);
}
template <check_outcome (*run)(const extended_steps&, const check_operands&)>
check_outcome on_software_steps(const check_operands& operands) {
    return run(software_steps(), operands);
}
template <check_outcome (*run)(const extended_steps&, const check_operands&)>
check_outcome on_hardware_steps(const check_operands& operands) {
    return run(unit(), operands);
}

constexpr check_operation operations[] = {
    {"product", 1, draw_product, on_software_engine<run_product>, on_hardware_engine<run_product>,
     nullptr, put_two_patterns, put_pattern, every_flag},
    {"sum", 2, draw_sum, on_software_engine<run_sum>, on_hardware_engine<run_sum>, nullptr,
     put_two_patterns, put_pattern, every_flag},
    {"quotient", 3, draw_quotient, on_software_engine<run_quotient>,
     on_hardware_engine<run_quotient>, nullptr, put_two_patterns, put_pattern, every_flag},
    {"compare", 4, draw_comparison, on_software_steps<run_comparison>,
     on_hardware_steps<run_comparison>, nullptr, put_two_patterns, put_order, every_flag},
    {"store", 5, draw_store, on_software_steps<run_store>, on_hardware_steps<run_store>, nullptr,
     put_stored_operand, put_pattern, every_flag},
    {"octal-steps", 6, draw_conversion, on_software_steps<run_octal_steps>,
     on_hardware_steps<run_octal_steps>, nullptr, put_double_operand, put_scaled, every_flag},
    {"table-steps", 7, draw_conversion, on_software_steps<run_table_steps>,
     on_hardware_steps<run_table_steps>, nullptr, put_double_operand, put_integer, every_flag},
};

} // namespace

std::span<const check_operation> engine_operations() noexcept {
    return operations;
}

} // namespace arith::check
