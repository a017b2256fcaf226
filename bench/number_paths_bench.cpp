// Per-value cost of the number paths, side by side with the standard library
// on the same values in the same run, then (with --programs) the whole
// process against a minimal static C program. Every benchmark iteration is
// one pass over the whole value set; the summary table divides each item's
// time per value by its baseline's, and the short F field's by its plain
// steps', and ends with one verdict for all rows.
//
// Output statements write to a sink that makes no system call, so a figure
// is the formatting and the record handling alone. The statement benchmarks
// make one complete statement per value (begin, one item, end), as the
// self-test does; the "items" benchmarks put every value of a pass into one
// statement, which leaves out the per-statement work.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "base/build.hpp"
#include "bench_values.hpp"
#include "conout/formatted_output.hpp"
#include "conout/list_output.hpp"
#include "null_console.hpp"
#include "numfmt/conversion.hpp"
#include "numfmt/fixed_field.hpp"
#include "numfmt/number_field.hpp"
#include "ratio_table.hpp"
#include "summary_table.hpp"
#include "whole_process.hpp"

namespace arith::bench {

namespace {

constexpr char edit_list[] = "(1x,f8.3)";
constexpr std::size_t edit_list_length = sizeof edit_list - 1;

// Bytes per value that reached the sink: a check, in the output, that every
// statement wrote its record.
void count_values(benchmark::State& state, std::size_t bytes_before) {
    const double values =
        static_cast<double>(value_count) * static_cast<double>(state.iterations());
    state.counters["per_value"] = benchmark::Counter(static_cast<double>(value_count),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
    if (bytes_before != static_cast<std::size_t>(-1)) {
        state.counters["bytes/value"] = static_cast<double>(sink_bytes() - bytes_before) / values;
    }
}

void f83_statement(benchmark::State& state, const build_description* build) {
    open_null_console(*build);
    const std::size_t before = sink_bytes();
    const auto patterns = bench_values().patterns;
    for (auto _ : state) {
        for (const std::uint32_t bits : patterns) {
            formatted_write_begin(0, 0, 32767, edit_list, edit_list_length);
            formatted_write_real4(Real{bits});
            formatted_write_end();
        }
    }
    count_values(state, before);
}

void f83_items(benchmark::State& state, const build_description* build) {
    open_null_console(*build);
    const std::size_t before = sink_bytes();
    const auto patterns = bench_values().patterns;
    for (auto _ : state) {
        formatted_write_begin(0, 0, 32767, edit_list, edit_list_length);
        for (const std::uint32_t bits : patterns) {
            formatted_write_real4(Real{bits});
        }
        formatted_write_end();
    }
    count_values(state, before);
}

void list_statement(benchmark::State& state, const build_description* build) {
    open_null_console(*build);
    const std::size_t before = sink_bytes();
    const auto patterns = bench_values().patterns;
    for (auto _ : state) {
        for (const std::uint32_t bits : patterns) {
            list_write_begin(0, 0);
            list_write_real4(Real{bits});
            list_write_end();
        }
    }
    count_values(state, before);
}

void list_items(benchmark::State& state, const build_description* build) {
    open_null_console(*build);
    const std::size_t before = sink_bytes();
    const auto patterns = bench_values().patterns;
    for (auto _ : state) {
        list_write_begin(0, 0);
        for (const std::uint32_t bits : patterns) {
            list_write_real4(Real{bits});
        }
        list_write_end();
    }
    count_values(state, before);
}

void conversion(benchmark::State& state, const build_description* build) {
    const auto doubles = bench_values().doubles;
    for (auto _ : state) {
        for (const double value : doubles) {
            conversion_result result = to_decimal_digits(value, *build);
            benchmark::DoNotOptimize(result);
        }
    }
    count_values(state, static_cast<std::size_t>(-1));
}

void snprintf_field(benchmark::State& state, const char* format) {
    const auto doubles = bench_values().doubles;
    char text[64];
    for (auto _ : state) {
        for (const double value : doubles) {
            const int n = std::snprintf(text, sizeof text, format, value);
            benchmark::DoNotOptimize(n);
            benchmark::DoNotOptimize(text);
        }
    }
    count_values(state, static_cast<std::size_t>(-1));
}

void to_chars_shortest(benchmark::State& state) {
    const auto doubles = bench_values().doubles;
    char text[64];
    for (auto _ : state) {
        for (const double value : doubles) {
            const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
            benchmark::DoNotOptimize(r);
            benchmark::DoNotOptimize(text);
        }
    }
    count_values(state, static_cast<std::size_t>(-1));
}

// The fastest standard formatter on the singles themselves: shortest form,
// or a fixed number of places in fixed or scientific form.
void to_chars_float(benchmark::State& state, int form) {
    const auto floats = bench_values().floats;
    char text[64];
    for (auto _ : state) {
        for (const float value : floats) {
            std::to_chars_result r{};
            if (form == 0) {
                r = std::to_chars(text, text + sizeof text, value);
            } else if (form == 1) {
                r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
            } else {
                r = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific,
                                  6);
            }
            benchmark::DoNotOptimize(r);
            benchmark::DoNotOptimize(text);
        }
    }
    count_values(state, static_cast<std::size_t>(-1));
}

// The records of the values as the conversion of `build` leaves them.
struct bench_records {
    std::vector<decimal_digits> converted;
};

const bench_records& records_of(const build_description& build) {
    static bench_records made[2];
    bench_records& records = made[&build == &arithtest_build ? 0 : 1];
    if (records.converted.empty()) {
        for (const double value : bench_values().doubles) {
            const decimal_digits record = to_decimal_digits(value, build).record;
            records.converted.push_back(record);
        }
    }
    return records;
}

// The F8.3 field made whole in a word, against its plain steps: the
// rounding of the record and the layout of the request.
void f83_field(benchmark::State& state, const build_description* build, bool in_a_word) {
    const std::vector<decimal_digits>& records = records_of(*build).converted;
    field_text text;
    for (auto _ : state) {
        for (const decimal_digits& record : records) {
            if (in_a_word) {
                const short_fixed_text field =
                    short_fixed_field(record, 8, 3, build->field_capacity);
                benchmark::DoNotOptimize(field);
            } else {
                decimal_digits rounded = record;
                const field_request request =
                    fixed_field_request(rounded, 8, 3, build->field_capacity);
                const bool laid_out = layout_number_field(rounded, request, text);
                benchmark::DoNotOptimize(laid_out);
                benchmark::DoNotOptimize(text);
            }
        }
    }
    count_values(state, static_cast<std::size_t>(-1));
}

constexpr int repetitions = 5;

void configure(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(repetitions)
        ->ReportAggregatesOnly(true);
}

void register_benchmarks() {
    for (const build_description* build : {&arithtest_build, &arithtest2_build}) {
        const std::string suffix = std::string("/") + build->name;
        configure(benchmark::RegisterBenchmark(("f8.3_statement" + suffix).c_str(), f83_statement,
                                               build));
        configure(benchmark::RegisterBenchmark(("f8.3_items" + suffix).c_str(), f83_items, build));
        configure(benchmark::RegisterBenchmark(("list_statement" + suffix).c_str(), list_statement,
                                               build));
        configure(benchmark::RegisterBenchmark(("list_items" + suffix).c_str(), list_items, build));
        configure(benchmark::RegisterBenchmark(("f8.3_field/word" + suffix).c_str(), f83_field,
                                               build, true));
        configure(benchmark::RegisterBenchmark(("f8.3_field/plain" + suffix).c_str(), f83_field,
                                               build, false));
    }
    configure(benchmark::RegisterBenchmark("to_decimal_digits/octal_powers", conversion,
                                           &arithtest_build));
    configure(benchmark::RegisterBenchmark("to_decimal_digits/power_table", conversion,
                                           &arithtest2_build));
    configure(benchmark::RegisterBenchmark("snprintf/%9.3f", snprintf_field, "%9.3f"));
    configure(benchmark::RegisterBenchmark("snprintf/%.7E", snprintf_field, "%.7E"));
    configure(benchmark::RegisterBenchmark("to_chars/double", to_chars_shortest));
    configure(benchmark::RegisterBenchmark("to_chars/float", to_chars_float, 0));
    configure(benchmark::RegisterBenchmark("to_chars/float,fixed,3", to_chars_float, 1));
    configure(benchmark::RegisterBenchmark("to_chars/float,scientific,6", to_chars_float, 2));
}

// Targets: an F8.3 or list-directed item in at most half the time of
// snprintf of the same field, and at most the time of std::to_chars of a
// field of the same kind (which writes no record and rounds in binary); the
// conversion within twice std::to_chars of the double, and within 0.8 of the
// shortest std::to_chars of the single. The short F field's row has no
// target: it shows what the field in a word buys over the plain steps it
// falls back to.
struct ratio_definition {
    const char* label;
    const char* item; // benchmark name, followed by "/arithtest" or "/arithtest2"
    const char* baseline;
    double target;
    bool baseline_per_build; // the baseline name takes the program's name too
};

constexpr ratio_definition ratio_rows[] = {
    {"F8.3, one statement per value / `snprintf(\"%9.3f\")`", "f8.3_statement", "snprintf/%9.3f",
     0.5, false},
    {"F8.3, every value in one statement / `snprintf(\"%9.3f\")`", "f8.3_items", "snprintf/%9.3f",
     0.5, false},
    {"list-directed, one statement per value / `snprintf(\"%.7E\")`", "list_statement",
     "snprintf/%.7E", 0.5, false},
    {"list-directed, every value in one statement / `snprintf(\"%.7E\")`", "list_items",
     "snprintf/%.7E", 0.5, false},
    {"`to_decimal_digits` / `std::to_chars` (double)", "to_decimal_digits", "to_chars/double", 2.0,
     false},
    {"F8.3, one statement per value / `std::to_chars(float, fixed, 3)`", "f8.3_statement",
     "to_chars/float,fixed,3", 1.0, false},
    {"F8.3, every value in one statement / `std::to_chars(float, fixed, 3)`", "f8.3_items",
     "to_chars/float,fixed,3", 1.0, false},
    {"list-directed, one statement per value / `std::to_chars(float, scientific, 6)`",
     "list_statement", "to_chars/float,scientific,6", 1.0, false},
    {"list-directed, every value in one statement / `std::to_chars(float, scientific, 6)`",
     "list_items", "to_chars/float,scientific,6", 1.0, false},
    {"`to_decimal_digits` / `std::to_chars(float)`, shortest", "to_decimal_digits",
     "to_chars/float", 0.8, false},
    {"F8.3 field made in a word / its plain steps", "f8.3_field/word", "f8.3_field/plain", 0, true},
};

// The conversion benchmarks are named by method rather than by program.
std::string item_name(const char* item, const build_description& build) {
    if (std::string(item) == "to_decimal_digits") {
        return &build == &arithtest_build ? "to_decimal_digits/octal_powers"
                                          : "to_decimal_digits/power_table";
    }
    return std::string(item) + "/" + build.name;
}

std::vector<summary_row> number_path_rows(const ratio_reporter& times) {
    std::vector<summary_row> rows;
    for (const ratio_definition& definition : ratio_rows) {
        double figures[2] = {-1, -1};
        int column = 0;
        for (const build_description* build : {&arithtest_build, &arithtest2_build}) {
            const double item = times.ns_per_value(item_name(definition.item, *build));
            const double base = times.ns_per_value(
                definition.baseline_per_build ? std::string(definition.baseline) + "/" + build->name
                                              : std::string(definition.baseline));
            figures[column++] = item < 0 || base <= 0 ? -1 : item / base;
        }
        rows.push_back({definition.label, figures[0], figures[1], definition.target});
    }
    return rows;
}

} // namespace

} // namespace arith::bench

int main(int argc, char** argv) {
    using namespace arith::bench;
    // --programs ARITHTEST ARITHTEST2 MINIMAL MINIMAL2 BYTEWISE and --runs N
    // are this program's own; the rest go to the benchmark library.
    std::vector<char*> args{argv[0]};
    whole_process_programs programs;
    bool whole_process = false;
    int runs = 1000;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--programs" && i + 5 < argc) {
            programs = {argv[i + 1], argv[i + 2], argv[i + 3], argv[i + 4], argv[i + 5]};
            whole_process = true;
            i += 5;
        } else if (std::string(argv[i]) == "--runs" && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
        } else {
            args.push_back(argv[i]);
        }
    }
    // Repetitions of different benchmarks are interleaved, so that a slow
    // phase of the machine does not fall on one benchmark alone. A later
    // argument can turn it off.
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()) || runs < 1) {
        return 2;
    }
    // The values and their records are built before the first timing.
    (void)bench_values();
    (void)records_of(arith::arithtest_build);
    (void)records_of(arith::arithtest2_build);
    register_benchmarks();
    ratio_reporter reporter(static_cast<double>(value_count));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::vector<summary_row> rows = number_path_rows(reporter);
    if (whole_process) {
        std::cout << "\nWhole process: " << runs << " runs of each program, interleaved...\n";
        add_whole_process_rows(rows, time_whole_process(programs, runs));
    }
    std::cout << "\nNumber paths per value, " << value_count << " single-precision values (seed "
              << value_seed
              << "), median of the repetitions; whole process median of the runs:\n\n";
    print_summary_table(std::cout, rows);
    return 0;
}
