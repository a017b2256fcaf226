/*
 * Runs one output statement per pattern on a console whose writes and exit go to functions that
 * feed a digest. Those functions get no context argument, so they find the digest, the pattern
 * index, the tracer and the end handler in file-scope variables, which digest_item_statements sets
 * before it opens the console. After the loop it forgets the units and puts the host's own calls
 * back. A statement that ends the run leaves through sink_exit and the handler instead, and never
 * comes back to the loop.
 */
#include "item_statements.hpp"

#include <cstddef>

#include "base/call_context.hpp"
#include "base/platform.hpp"
#include "conout/formatted_output.hpp"
#include "conout/list_output.hpp"
#include "support/console_units.hpp"

namespace arith::exhaustive {

const item_path item_paths[item_path_count] = {
    {"F8.3 item arithtest", item_kind::f_item, &arithtest_build},
    {"F8.3 item arithtest2", item_kind::f_item, &arithtest2_build},
    {"list item arithtest", item_kind::list_item, &arithtest_build},
    {"list item arithtest2", item_kind::list_item, &arithtest2_build},
};

namespace {

// The self-test's formatted statement: its edit list with the carriage
// return after it, the limit that never stops a walk, and its place in the
// sequence, as are the list-directed statement's.
constexpr char edit_list[] = "(1x,f8.3)\r";
// Leaves out the terminating zero but counts the carriage return: 10 characters.
constexpr std::size_t edit_list_length = sizeof edit_list - 1;
constexpr std::int16_t edit_list_limit = 32767;
constexpr std::uint16_t self_test_sequence = 1;
constexpr std::uint16_t formatted_statement = 4;
constexpr std::uint16_t list_statement = 5;

test_support::console_unit_storage units;
platform::host_calls sink_calls;
// Points at the caller's digest only while digest_item_statements runs; the sink functions use it
// unchecked.
fnv_digest* into = nullptr;
run_end_handler on_run_end = nullptr;
// The loop counter of run_statements, kept here so that sink_exit can tell which statement ended
// the run.
std::uint64_t current = 0;
statement_tracer tracer = nullptr;

// A length of 300 gives AC 02: the low 7 bits, 2C, with the top bit set, then 300 >> 7 = 2. A
// length of 0 still gives one byte, 00.
void add_length(fnv_digest& d, std::size_t count) {
    while (count >= 0x80) {
        d.add_byte(static_cast<unsigned>(count & 0x7F) | 0x80u);
        count >>= 7;
    }
    d.add_byte(static_cast<unsigned>(count));
}

// On a copy of the digest: the bytes read may alias anything, and the
// digest's own state would be stored and loaded again after every byte.
void add_write(unsigned tag, const void* bytes, std::size_t count) {
    if (tracer != nullptr) {
        tracer(tag, bytes, count);
    }
    fnv_digest d = *into;
    d.add_byte(tag);
    add_length(d, count);
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < count; ++i) {
        d.add_byte(p[i]);
    }
    *into = d;
}

platform::write_outcome sink_write_stdout(const void* bytes, std::size_t count) {
    add_write('W', bytes, count);
    return {count, 0};
}

bool sink_write_stderr(const void* bytes, std::size_t count) {
    add_write('E', bytes, count);
    return true;
}

// The units are the sink's own storage, never the heap's.
void keep_block(void* /*block*/) {}

void sink_exit(int status) {
    into->add_byte('X');
    into->add(static_cast<std::uint32_t>(status), 4);
    if (tracer != nullptr) {
        const unsigned char bytes[4] = {
            static_cast<unsigned char>(status), static_cast<unsigned char>(status >> 8),
            static_cast<unsigned char>(status >> 16), static_cast<unsigned char>(status >> 24)};
        tracer('X', bytes, 4);
    }
    // `current` still names the statement that ended the run, so the work goes on at the one after
    // it. The handler must not return, or the statement would run on past its own exit.
    on_run_end(current + 1, *into);
}

void open_sink_console(const build_description& build) {
    // Starts from the host's own calls, so that those not replaced below work as usual.
    sink_calls = platform::host();
    sink_calls.write_stdout = sink_write_stdout;
    sink_calls.write_stderr = sink_write_stderr;
    sink_calls.release = keep_block;
    sink_calls.exit_process = sink_exit;
    test_support::open_console_units_under(units, build, sink_calls);
}

void f_item_statement(std::uint32_t pattern) {
    set_calling_statement(self_test_sequence, formatted_statement);
    formatted_write_begin(0, 0, edit_list_limit, edit_list, edit_list_length);
    formatted_write_real4(Real{pattern});
    formatted_write_end();
}

void list_item_statement(std::uint32_t pattern) {
    set_calling_statement(self_test_sequence, list_statement);
    list_write_begin(0, 0);
    list_write_real4(Real{pattern});
    list_write_end();
}

template <void (*Statement)(std::uint32_t)>
void run_statements(const slice_patterns& patterns, std::uint64_t start) {
    for (current = start; current < patterns.count; ++current) {
        Statement(patterns[current]);
        // Marks the statement's end, so that the same writes divided otherwise between statements
        // give another digest.
        into->add_byte('.');
        if (tracer != nullptr) {
            tracer('.', nullptr, 0);
        }
    }
}

} // namespace

void trace_item_statements(statement_tracer to) {
    tracer = to;
}

void digest_item_statements(const item_path& path, const slice_patterns& patterns,
                            std::uint64_t start, fnv_digest& d, run_end_handler run_ended) {
    // Set before the console opens, since a write that reaches the sink goes through `into`.
    into = &d;
    on_run_end = run_ended;
    open_sink_console(*path.build);
    if (path.kind == item_kind::f_item) {
        run_statements<f_item_statement>(patterns, start);
    } else {
        run_statements<list_item_statement>(patterns, start);
    }
    test_support::forget_console_units();
    platform::replace_calls(platform::host());
    into = nullptr;
}

} // namespace arith::exhaustive
