/*
 * Prints rows as a Markdown table while counting figures over target and rows without any figure.
 * A negative ratio stands for no figure: it becomes an empty cell and is left out of the target
 * check. The counts then choose the closing line and are returned.
 */
#include "summary_table.hpp"

#include <cstdio>

namespace arith::bench {

namespace {

// A figure as a cell: two places, empty where there is none.
std::string cell(double ratio) {
    if (ratio < 0) {
        return "";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", ratio);
    return text;
}

} // namespace

summary_verdict print_summary_table(std::ostream& out, std::span<const summary_row> rows) {
    summary_verdict verdict{0, 0};
    out << "| ratio | arithtest | arithtest2 | target |\n|---|---|---|---|\n";
    for (const summary_row& row : rows) {
        if (row.arithtest < 0 && row.arithtest2 < 0) {
            verdict.missing += 1; // left out by a filter, or no terminal to time on
            continue;
        }
        std::string target;
        if (row.target > 0) {
            char text[32];
            std::snprintf(text, sizeof text, "≤ %g", row.target);
            target = text;
            for (const double figure : {row.arithtest, row.arithtest2}) {
                if (figure < 0) {
                    continue;
                }
                // The unrounded figure is compared, so 1.052 against 1.05 counts as missed though
                // its cell reads 1.05; an equal figure passes.
                verdict.missed += figure > row.target ? 1 : 0;
            }
        }
        out << "| " << row.label << " | " << cell(row.arithtest) << " | " << cell(row.arithtest2)
            << " | " << target << " |\n";
    }
    // Misses come first: the line then leaves out the rows not run, but the returned verdict has
    // both counts.
    if (verdict.missed > 0) {
        out << verdict.missed << (verdict.missed == 1 ? " figure" : " figures")
            << " over the target\n";
    } else if (verdict.missing > 0) {
        out << "every target met of the rows that ran; " << verdict.missing << " not run\n";
    } else {
        out << "every target met\n";
    }
    return verdict;
}

} // namespace arith::bench
