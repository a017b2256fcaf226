// engine_bench: one step per value pair of the benchmark values: a product, a quotient by
// the integer 3 widened to extended, or a sum, stored as a Real with its
// conditions, on the x87 engine and on the software engine. A third form runs
// each product on the unit inside the C library's environment calls
// (fegetenv, feclearexcept, fetestexcept, fesetenv), as the x87 engine would
// if it set the unit up that way: some C libraries execute cpuid in every one
// of those calls, which makes the step many times slower. The figure to read
// is per_value, in nanoseconds per step.
#include <benchmark/benchmark.h>

#include <bit>
#include <cfenv>
#include <cstdint>
#include <string>

#include "bench_values.hpp"
#include "realops/engine.hpp"
#include "realops/extended.hpp"
#include "realops/x87_unit.hpp"

namespace arith::bench {

namespace {

void per_value(benchmark::State& state) {
    state.counters["per_value"] = benchmark::Counter(static_cast<double>(value_count),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

enum class step : unsigned char { multiply, divide, add };

void engine_step(benchmark::State& state, const arith_engine* engine, step which) {
    const auto patterns = bench_values().patterns;
    const extended three = extended_from_integer(3);
    for (auto _ : state) {
        unsigned flags = 0;
        for (std::size_t i = 0; i < patterns.size(); ++i) {
            const Real a{patterns[i]};
            const Real b{patterns[i + 1 == patterns.size() ? 0 : i + 1]};
            const arith_result r = which == step::multiply ? engine->multiply(a, b)
                                   : which == step::divide ? engine->divide(a, three)
                                                           : engine->add(a, b);
            flags |= r.flags;
            benchmark::DoNotOptimize(r.value);
        }
        benchmark::DoNotOptimize(flags);
    }
    per_value(state);
}

#if ARITH_HAVE_X87
// The product on the unit inside the C library's calls; the conditions as
// the C library reports them (it has no denormal).
void library_session_multiply(benchmark::State& state) {
    const auto patterns = bench_values().patterns;
    for (auto _ : state) {
        int raised = 0;
        for (std::size_t i = 0; i < patterns.size(); ++i) {
            std::fenv_t saved;
            std::fegetenv(&saved);
            std::feclearexcept(FE_ALL_EXCEPT);
            volatile long double a = std::bit_cast<float>(patterns[i]);
            volatile long double b =
                std::bit_cast<float>(patterns[i + 1 == patterns.size() ? 0 : i + 1]);
            volatile long double product = a * b;
            volatile float stored = static_cast<float>(product);
            raised |= std::fetestexcept(FE_ALL_EXCEPT);
            std::fesetenv(&saved);
            benchmark::DoNotOptimize(stored);
        }
        benchmark::DoNotOptimize(raised);
    }
    per_value(state);
}
#endif

void configure(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
}

} // namespace

void register_engine_benchmarks();

} // namespace arith::bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }
    (void)arith::bench::bench_values();
    arith::bench::register_engine_benchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

namespace arith::bench {

void register_engine_benchmarks() {
    const arith_engine& hardware = hardware_engine();
    const arith_engine& software = software_engine();
    // Where there is no unit the hardware engine is the software engine:
    // timed once, under its own name.
    const bool distinct = &hardware != &software;
    for (const arith_engine* engine : {&software, &hardware}) {
        if (engine == &hardware && !distinct) {
            break;
        }
        const std::string name = engine->name;
        configure(benchmark::RegisterBenchmark(("engine_multiply/" + name).c_str(), engine_step,
                                               engine, step::multiply));
        configure(benchmark::RegisterBenchmark(("engine_divide/" + name).c_str(), engine_step,
                                               engine, step::divide));
        configure(benchmark::RegisterBenchmark(("engine_add/" + name).c_str(), engine_step, engine,
                                               step::add));
    }
#if ARITH_HAVE_X87
    configure(
        benchmark::RegisterBenchmark("engine_multiply/library_session", library_session_multiply));
#endif
}

} // namespace arith::bench
