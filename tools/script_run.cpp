/*
 * Carries out parsed statements one after another by calling the runtime operation that each kind
 * selects. load_script hands over the list and must come before run_loaded_script, which walks it
 * in order. One set of self-test faults lives for the whole walk: fault statements fill it in, and
 * a later selftest statement passes it on. Comparison and arithmetic results leave through answer,
 * not through the output statements.
 */
#include "base/call_context.hpp"
#include "base/platform.hpp"
#include "conout/formatted_output.hpp"
#include "conout/list_output.hpp"
#include "realops/operations.hpp"
#include "runtime/guard.hpp"
#include "runtime/lifecycle.hpp"
#include "selftest/self_test.hpp"
#include "tools/script.hpp"
#include "tools/script_answers.hpp"

namespace arith::script {

namespace {

constexpr std::uint16_t script_sequence = 2;

void run_one(const statement& s, self_test_faults& faults) {
    set_calling_statement(script_sequence, static_cast<std::uint16_t>(s.line));
    switch (s.what) {
    case kind::selftest:
        set_self_test_faults(faults);
        run_self_test();
    case kind::fault:
        switch (s.step) {
        case fault_step::bert:
            // A second fault on the same step replaces the first; the other steps keep theirs.
            faults.bert = s.left;
            break;
        case fault_step::alf:
            faults.alf = s.left;
            break;
        case fault_step::product:
            faults.product = s.left;
            break;
        case fault_step::quotient:
            faults.quotient = s.left;
            break;
        case fault_step::sum:
            faults.sum = s.left;
            break;
        }
        return;
    case kind::list:
        list_write_begin(0, 0);
        for (const item& it : s.items) {
            if (it.is_text) {
                // The size fits the signed 32-bit length because parse_items refuses a text above
                // 2147483647 bytes.
                list_write_character(static_cast<std::int32_t>(it.text.size()), it.text.data());
            } else {
                list_write_real4(it.value);
            }
        }
        list_write_end();
        return;
    case kind::format:
        formatted_write_begin(0, 0, s.limit, s.text.data(), s.text.size());
        for (const item& it : s.items) {
            // No test for a text is needed here: parse_items takes texts in a list statement only.
            formatted_write_real4(it.value);
        }
        formatted_write_end();
        return;
    case kind::stop:
    case kind::pause:
        // parse_message holds the text to 65535 bytes, so its size survives the cast to 16 bits.
        stop_or_pause(s.what == kind::stop ? stop_mode::stop : stop_mode::pause,
                      s.has_text ? stop_text::supplied : stop_text::standard,
                      static_cast<std::uint16_t>(s.text.size()), s.text.data());
        return;
    case kind::compare:
        switch (compare_reals(s.left, s.right)) {
        case real_order::less:
            answer("less");
            break;
        case real_order::equal:
            answer("equal");
            break;
        default:
            answer("greater");
            break;
        }
        return;
    case kind::multiply:
        answer(real_multiply(s.left, s.right));
        return;
    case kind::add:
        answer(real_add(s.left, s.right));
        return;
    case kind::divide:
        // The divisor is an Integer in the script and becomes a Real first, so the division is
        // between two Reals.
        answer(real_divide(s.left, real_from_integer(s.divisor)));
        return;
    case kind::guard_poke:
        poke_guard();
        return;
    }
}

// Points at the caller's vector without copying it, so that vector must outlive the run and stay
// unchanged during it.
const std::vector<statement>* to_run = nullptr;

} // namespace

void load_script(const std::vector<statement>& statements) {
    to_run = &statements;
}

void run_loaded_script() {
    self_test_faults faults;
    for (const statement& s : *to_run) {
        run_one(s, faults);
    }
}

} // namespace arith::script
