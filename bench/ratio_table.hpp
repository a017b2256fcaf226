// The times of a benchmark run, per value, for the summary table's ratios:
// each item's time divided by its baseline's, measured in the same run.
// Ratios rather than times, since machines differ.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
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

} // namespace arith::bench
