// The whole-process figure: each program started, run to its exit and waited
// for, many times, with the programs interleaved so that they share the
// machine's slow and fast moments. A program's figure is the median of its
// runs; a ratio divides it by the median of the static C program that
// writes the same bytes with one write call.
//
// Standard output goes, in turn, to /dev/null (the floor of a write), to a
// pipe and to a pseudo-terminal in raw mode (what a console user has).
#pragma once

#include <string>
#include <vector>

#include "summary_table.hpp"

namespace arith::bench {

struct whole_process_programs {
    std::string arithtest;
    std::string arithtest2;
    std::string minimal;  // the static C program with arithtest's bytes
    std::string minimal2; // the same with arithtest2's bytes
    std::string bytewise; // arithtest2 with one write call per byte
};

// The ratios on one kind of standard output; `ran` false when it could not
// be set up (no pseudo-terminal).
struct sink_ratios {
    bool ran;
    double arithtest;  // arithtest / minimal
    double arithtest2; // arithtest2 / minimal2
    double bytewise;   // one write per byte / arithtest2
};

struct whole_process_ratios {
    sink_ratios null_device;
    sink_ratios pipe;
    sink_ratios terminal;
};

// Checks that every program writes the bytes of its floor, then times `runs`
// runs of each on every kind of output. A failure to start a program, a
// program that does not exit with 0 or writes other bytes ends the process
// with a message on standard error and status 1.
whole_process_ratios time_whole_process(const whole_process_programs& programs, int runs);

// The whole-process rows of the summary table: each program against its
// floor on /dev/null (where the write itself costs next to nothing, so the
// figure is the start-up, the self-test and the exit: the one with a
// target), on a pipe and on a terminal (whose layer adds the same to both),
// and the cost of one write call per byte on a terminal.
void add_whole_process_rows(std::vector<summary_row>& rows, const whole_process_ratios& ratios);

} // namespace arith::bench
