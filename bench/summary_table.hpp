// The one table the benchmarks print: every row a ratio of the two
// programs' figures to a baseline measured in the same run, with its
// target, and one verdict for all rows. Printed as the README's table, so
// that its rows can be copied word for word.
#pragma once

#include <ostream>
#include <span>
#include <string>

namespace arith::bench {

struct summary_row {
    std::string label;
    double arithtest;  // the ratio, or negative where there is no figure
    double arithtest2; // the same for arithtest2
    double target;     // each figure must be at most this; 0 for no target
};

struct summary_verdict {
    int missed;  // figures over their target
    int missing; // rows without any figure, not printed (a filter, or no terminal)
};

// Prints the table, then the verdict line: "every target met", or how many
// figures missed their target, or how many rows did not run.
summary_verdict print_summary_table(std::ostream& out, std::span<const summary_row> rows);

} // namespace arith::bench
