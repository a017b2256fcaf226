// The summary of a benchmark run: each item's time per value divided by the
// time per value of its standard-library baseline, measured in the same run.
// Ratios rather than times, since machines differ.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <ostream>
#include <span>
#include <string>

namespace arith::bench {

// The console output of the benchmark library, keeping the time per value of
// every benchmark: the median over repetitions when there are several.
class ratio_reporter : public benchmark::ConsoleReporter {
  public:
    explicit ratio_reporter(double values_per_iteration);
    void ReportRuns(const std::vector<Run>& runs) override;
    // Nanoseconds per value, or a negative number when the benchmark did not run.
    double ns_per_value(const std::string& name) const;

  private:
    double values_per_iteration_;
    std::map<std::string, double> ns_;
};

struct ratio_row {
    const char* label;
    const char* item;     // benchmark name
    const char* baseline; // benchmark name
    double target;        // the ratio must be at most this; 0 for no target
};

struct ratio_summary {
    int missed;  // rows over their target
    int not_run; // rows whose benchmarks did not both run (a filter left them out)
};

// Prints one line per row whose two benchmarks ran, then a verdict line.
ratio_summary print_ratio_table(std::ostream& out, const ratio_reporter& times,
                                std::span<const ratio_row> rows);

} // namespace arith::bench
