#include "ratio_table.hpp"

#include <cstdio>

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
        const double seconds =
            run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        ns_[run.run_name.function_name] = seconds * 1e9 / values_per_iteration_;
    }
}

double ratio_reporter::ns_per_value(const std::string& name) const {
    const auto found = ns_.find(name);
    return found == ns_.end() ? -1.0 : found->second;
}

ratio_summary print_ratio_table(std::ostream& out, const ratio_reporter& times,
                                std::span<const ratio_row> rows) {
    ratio_summary summary{0, 0};
    char line[160];
    std::snprintf(line, sizeof line, "%-44s %9s %9s %7s %8s\n", "item / baseline", "ns/value",
                  "baseline", "ratio", "target");
    out << line;
    for (const ratio_row& row : rows) {
        const double item = times.ns_per_value(row.item);
        const double base = times.ns_per_value(row.baseline);
        if (item < 0 || base <= 0) {
            ++summary.not_run;
            continue;
        }
        const double ratio = item / base;
        char target[24] = "";
        if (row.target > 0) {
            const bool met = ratio <= row.target;
            summary.missed += met ? 0 : 1;
            std::snprintf(target, sizeof target, "<=%g %s", row.target, met ? "met" : "not met");
        }
        std::snprintf(line, sizeof line, "%-44s %9.1f %9.1f %7.2f  %s\n", row.label, item, base,
                      ratio, target);
        out << line;
    }
    if (summary.missed > 0) {
        out << summary.missed << " of the targets not met\n";
    } else if (summary.not_run == 0) {
        out << "every target met\n";
    }
    return summary;
}

} // namespace arith::bench
