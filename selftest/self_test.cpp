#include "selftest/self_test.hpp"

#include <cstdint>

#include "base/call_context.hpp"
#include "conout/formatted_output.hpp"
#include "conout/list_output.hpp"
#include "realops/operations.hpp"
#include "runtime/lifecycle.hpp"

namespace arith {

namespace {

constexpr std::uint16_t self_test_sequence = 1;

// The constants by their patterns. They are read through volatile storage so
// that every comparison and operation happens when its statement runs and
// none is worked out by the compiler in advance.
struct real_constants {
    std::uint32_t four_point_five = 0x40900000;  // 4.5
    std::uint32_t two = 0x40000000;              // 2.0
    std::uint32_t eight_point_nine = 0x410E6666; // 8.9, lower bound of the product
    std::uint32_t nine_point_one = 0x4111999A;   // 9.1, upper bound of the product
    std::uint32_t two_point_nine = 0x4039999A;   // 2.9, lower bound of the quotient
    std::uint32_t three_point_one = 0x40466666;  // 3.1, upper bound of the quotient
    std::uint32_t six_point_five = 0x40D00000;   // 6.5
};
volatile const real_constants constants{};

Real constant(const volatile std::uint32_t& pattern) {
    return Real{pattern};
}

// The edit list of BERT's formatted write: nine characters and a carriage
// return.
constexpr char bert_edit_list[] = "(1x,f8.3)\r";
constexpr std::size_t bert_edit_list_length = sizeof bert_edit_list - 1;
constexpr std::int16_t bert_edit_list_limit = 32767;

// The stop text block: never read, since the text flag is clear.
constexpr char stop_text_block[10] = {};

self_test_faults faults;

// The variables of the sequence.
Real BERT;
Real ALF;
Real RESULT;
Real SUM;

Real stored(const std::optional<Real>& fault, Real computed) {
    return fault ? *fault : computed;
}

void statement(std::uint16_t n) {
    set_calling_statement(self_test_sequence, n);
}

template <std::size_t N> void write_text(const char (&text)[N]) {
    list_write_begin(0, 0);
    list_write_character(static_cast<std::int32_t>(N - 1), text);
    list_write_end();
}

// The range check: the lower bound first, the upper only when it held.
bool within(Real value, Real lower, Real upper) {
    if (compare_reals(lower, value) == real_order::greater) {
        return false;
    }
    return compare_reals(value, upper) != real_order::greater;
}

} // namespace

void set_self_test_faults(const self_test_faults& f) {
    faults = f;
}

void run_self_test() {
    statement(1);
    BERT = stored(faults.bert, constant(constants.four_point_five));

    statement(2);
    if (compare_reals(BERT, constant(constants.four_point_five)) != real_order::equal) {
        write_text("bert not right");
    }

    statement(3);
    ALF = stored(faults.alf, constant(constants.two));

    statement(4);
    formatted_write_begin(0, 0, bert_edit_list_limit, bert_edit_list, bert_edit_list_length);
    formatted_write_real4(BERT);
    formatted_write_end();

    statement(5);
    list_write_begin(0, 0);
    list_write_real4(BERT);
    list_write_end();

    statement(6);
    if (compare_reals(ALF, constant(constants.two)) != real_order::equal) {
        write_text("ALF not right");
    }

    statement(7);
    RESULT = stored(faults.product, real_multiply(ALF, BERT));

    statement(8);
    if (within(RESULT, constant(constants.eight_point_nine), constant(constants.nine_point_one))) {
        write_text("this machine can multiply");
    }

    statement(9);
    volatile Integer divisor = 3;
    RESULT = stored(faults.quotient, real_divide(RESULT, real_from_integer(divisor)));

    statement(10);
    if (within(RESULT, constant(constants.two_point_nine), constant(constants.three_point_one))) {
        write_text(" and divide!");
    }

    statement(11);
    SUM = stored(faults.sum, real_add(ALF, BERT));

    statement(12);
    if (compare_reals(SUM, constant(constants.six_point_five)) != real_order::equal) {
        write_text("nor add");
    }

    statement(13);
    stop_or_pause(stop_mode::stop, stop_text::standard, 0, stop_text_block);
    // The stop statement does not come back.
    terminate_run();
}

} // namespace arith
