// The whole-process rows of the benchmarks' table on their own (see
// whole_process.hpp), for bench/whole_process.sh.
//
// Usage: process_timer [--runs N] ARITHTEST ARITHTEST2 MINIMAL MINIMAL2 BYTEWISE
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

#include "summary_table.hpp"
#include "whole_process.hpp"

int main(int argc, char** argv) {
    using namespace arith::bench;
    int runs = 1000;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--runs") == 0) {
        runs = std::atoi(argv[2]);
        first = 3;
    }
    if (argc - first != 5 || runs < 1) {
        std::fprintf(stderr, "usage: process_timer [--runs N] ARITHTEST ARITHTEST2 MINIMAL "
                             "MINIMAL2 BYTEWISE\n");
        return 2;
    }
    const whole_process_programs programs{argv[first], argv[first + 1], argv[first + 2],
                                          argv[first + 3], argv[first + 4]};
    std::vector<summary_row> rows;
    add_whole_process_rows(rows, time_whole_process(programs, runs));
    std::cout << "Whole process, median of " << runs << " runs each, programs interleaved:\n\n";
    const summary_verdict verdict = print_summary_table(std::cout, rows);
    (void)verdict; // printed: a machine that is busy just now is no error
    return 0;
}
