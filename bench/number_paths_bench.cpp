// Per-value cost of the number paths, side by side with the standard library
// on the same values in the same run. Every benchmark iteration is one pass
// over the whole value set; the summary divides each item's time per value
// by its baseline's.
//
// Output statements write to a sink that makes no system call, so a figure
// is the formatting and the record handling alone. The statement benchmarks
// make one complete statement per value (begin, one item, end), as the
// self-test does; the "items" benchmarks put every value of a pass into one
// statement, which leaves out the per-statement work.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "base/build.hpp"
#include "bench_values.hpp"
#include "conout/formatted_output.hpp"
#include "conout/list_output.hpp"
#include "null_console.hpp"
#include "numfmt/conversion.hpp"
#include "ratio_table.hpp"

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
// shortest std::to_chars of the single.
constexpr ratio_row summary_rows[] = {
    {"F8.3 statement, arithtest / %9.3f", "f8.3_statement/arithtest", "snprintf/%9.3f", 0.5},
    {"F8.3 statement, arithtest2 / %9.3f", "f8.3_statement/arithtest2", "snprintf/%9.3f", 0.5},
    {"F8.3 items, arithtest / %9.3f", "f8.3_items/arithtest", "snprintf/%9.3f", 0.5},
    {"F8.3 items, arithtest2 / %9.3f", "f8.3_items/arithtest2", "snprintf/%9.3f", 0.5},
    {"list statement, arithtest / %.7E", "list_statement/arithtest", "snprintf/%.7E", 0.5},
    {"list statement, arithtest2 / %.7E", "list_statement/arithtest2", "snprintf/%.7E", 0.5},
    {"list items, arithtest / %.7E", "list_items/arithtest", "snprintf/%.7E", 0.5},
    {"list items, arithtest2 / %.7E", "list_items/arithtest2", "snprintf/%.7E", 0.5},
    {"to_decimal_digits, octal powers / to_chars", "to_decimal_digits/octal_powers",
     "to_chars/double", 2.0},
    {"to_decimal_digits, power table / to_chars", "to_decimal_digits/power_table",
     "to_chars/double", 2.0},
    {"F8.3 statement, arithtest / to_chars fixed", "f8.3_statement/arithtest",
     "to_chars/float,fixed,3", 1.0},
    {"F8.3 statement, arithtest2 / to_chars fixed", "f8.3_statement/arithtest2",
     "to_chars/float,fixed,3", 1.0},
    {"F8.3 items, arithtest / to_chars fixed", "f8.3_items/arithtest", "to_chars/float,fixed,3",
     1.0},
    {"F8.3 items, arithtest2 / to_chars fixed", "f8.3_items/arithtest2", "to_chars/float,fixed,3",
     1.0},
    {"list statement, arithtest / to_chars sci", "list_statement/arithtest",
     "to_chars/float,scientific,6", 1.0},
    {"list statement, arithtest2 / to_chars sci", "list_statement/arithtest2",
     "to_chars/float,scientific,6", 1.0},
    {"list items, arithtest / to_chars sci", "list_items/arithtest", "to_chars/float,scientific,6",
     1.0},
    {"list items, arithtest2 / to_chars sci", "list_items/arithtest2",
     "to_chars/float,scientific,6", 1.0},
    {"to_decimal_digits, octal powers / to_chars f", "to_decimal_digits/octal_powers",
     "to_chars/float", 0.8},
    {"to_decimal_digits, power table / to_chars f", "to_decimal_digits/power_table",
     "to_chars/float", 0.8},
};

} // namespace

} // namespace arith::bench

int main(int argc, char** argv) {
    using namespace arith::bench;
    // Repetitions of different benchmarks are interleaved, so that a slow
    // phase of the machine does not fall on one benchmark alone. A later
    // argument can turn it off.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        return 2;
    }
    (void)bench_values(); // built before the first timing
    register_benchmarks();
    ratio_reporter reporter(static_cast<double>(value_count));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::cout << "\nPer value, " << value_count << " single-precision values (seed " << value_seed
              << "), median of the repetitions:\n";
    print_ratio_table(std::cout, reporter, summary_rows);
    return 0;
}
