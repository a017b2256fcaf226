/*
 * Passes each batch of runs to the console output first, then stores nanoseconds per value under
 * the function name, where the lookup finds them once the benchmarks have run.
 */
#include "ratio_table.hpp"

namespace arith::bench {

// Counters as columns, and no colour: the output usually goes to a build log.
ratio_reporter::ratio_reporter(double values_per_iteration)
    : benchmark::ConsoleReporter(benchmark::ConsoleReporter::OO_Tabular),
      values_per_iteration_(values_per_iteration) {}

void ratio_reporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred) {
            continue;
        }
        const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (!single && !median) {
            continue;
        }
        // The time is in the run's own unit: 250 in microseconds is 250 / 1e6 = 0.00025 s, which
        // over 1000 values per iteration is stored as 250 ns.
        const double seconds =
            run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        ns_[run.run_name.function_name] = seconds * 1e9 / values_per_iteration_;
    }
}

double ratio_reporter::ns_per_value(const std::string& name) const {
    const auto found = ns_.find(name);
    return found == ns_.end() ? -1.0 : found->second;
}

} // namespace arith::bench
