// The driver's arithmetic and comparison statements: the stored pattern or
// the order on standard error, and the report for each unmasked condition.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/process.hpp"
#include "support/report_text.hpp"

namespace arith {
namespace {

using test_support::process_result;
using test_support::report_text;
using test_support::run_script;
using test_support::shown;
using test_support::with_pc_placeholder;

// A statement that completes, with the exact text expected on standard error, newline included.
struct answer_case {
    std::string statement;
    std::string err;
};

// Operands may be decimal numbers, integers or 0x bit patterns, mixed freely: "divide 0x41100000
// -3" is 9.0 / -3 and gives 0xC0400000, which is -3.0. Underflow and inexact results appear here
// because they yield a value and let the run end with status 0.
TEST(DriverArithmetic, StoredResultsAndOrders) {
    const answer_case cases[] = {
        {"multiply 2.0 4.5", "0x41100000\n"},
        {"divide 9.0 3", "0x40400000\n"},
        {"add 2.0 4.5", "0x40D00000\n"},
        {"divide 0x41100000 -3", "0xC0400000\n"},
        {"divide 2.0 3", "0x3F2AAAAB\n"},              // 2/3 rounds up
        {"add 1.0 0x33800000", "0x3F800000\n"},        // 1 + 2^-24: tie, to even
        {"add 1.0 0x33800001", "0x3F800001\n"},        // just above the tie
        {"add 0x3F800001 0x33800000", "0x3F800002\n"}, // tie, to even upwards
        {"add 1.0 -1.0", "0x00000000\n"},              // exact zero is +0
        {"add -0.0 -0.0", "0x80000000\n"},
        {"multiply -0.0 5", "0x80000000\n"},
        {"multiply 0x00800000 0.5", "0x00400000\n"}, // underflow to subnormal, masked
        {"divide 0x00000001 2", "0x00000000\n"},     // half the smallest subnormal: to even, 0
        {"divide 0x00000003 2", "0x00000002\n"},     // 1.5 units: to even, 2
        {"multiply 0x00000001 0x00000001", "0x00000000\n"},
        {"divide 0x7F800000 0", "0x7F800000\n"}, // infinity over zero is no division by zero
        {"multiply 0x7F800000 -2", "0xFF800000\n"},
        {"multiply 0x7FC00000 1.0", "0x7FC00000\n"},   // a quiet NaN passes through
        {"add 0x7F7FFFFF 0x72FFFFFF", "0x7F7FFFFF\n"}, // just below the overflow threshold
        {"compare 1.0 2.0", "less\n"},
        {"compare 2.0 1.0", "greater\n"},
        {"compare 0.0 -0.0", "equal\n"},
        {"compare -0.0 0x00000001", "less\n"},
        {"compare 0.0 0x80000001", "greater\n"},
        {"compare -3 -2", "less\n"},
        {"compare 0x40900000 4.5", "equal\n"},
    };
    for (const answer_case& c : cases) {
        for (const char* build : {"arithtest", "arithtest2"}) {
            const process_result r = run_script(build, {c.statement});
            EXPECT_EQ(r.err, c.err) << c.statement << " in " << build;
            // Answers must leave standard output empty, since that stream carries list output and
            // the error reports.
            EXPECT_EQ(r.out, "") << c.statement;
            EXPECT_EQ(r.status, 0) << c.statement;
        }
    }
}

// A statement that ends the run; the code also selects the expected message.
struct failure_case {
    std::string statement;
    std::uint16_t code;
};

// The overflow limit is pinned from both sides. The spacing of floats at 0x7F7FFFFF is 2^104, and
// 0x73000000 is 2^103, exactly half of it, so that sum overflows, while 0x72FFFFFF in the table of
// stored results is just less and leaves the largest value unchanged.
TEST(DriverArithmetic, UnmaskedConditionsEndTheRunWithTheirReport) {
    const failure_case cases[] = {
        {"divide 1.0 0", 2100},
        {"divide -1.0 0", 2100},
        {"multiply 0x7F7FFFFF 2.0", 2101},
        {"add 0x7F7FFFFF 0x7F7FFFFF", 2101},
        {"add 0x7F7FFFFF 0x73000000", 2101}, // the tie at the threshold rounds up, to even
        {"multiply 0.0 0x7F800000", 2136},
        {"add 0x7F800000 0xFF800000", 2136},
        {"divide 0.0 0", 2136},
        {"multiply 0x7F800001 1.0", 2136}, // a signaling NaN operand
        {"compare 0x7FC00000 1.0", 2136},
        {"compare 1.0 0xFFC00000", 2136},
        {"compare 0x7FC00000 0x7FC00000", 2136},
        {"compare 0x7F800000 1.0", 2136}, // infinity under the run's projective setting
    };
    // Rows are the builds and columns the conditions, in the order of the index computed below.
    // The first two messages have a leading blank in arithtest2 only; the third is the same in
    // both.
    const std::string messages[2][3] = {
        {"REAL divide by zero ", "REAL math overflow ",
         "REAL Indefinite (uninitialized or previous error)"},
        {" REAL divide by zero ", " REAL math overflow ",
         "REAL Indefinite (uninitialized or previous error)"},
    };
    for (const failure_case& c : cases) {
        for (int b = 0; b < 2; ++b) {
            const char* build = b == 0 ? "arithtest" : "arithtest2";
            // The second statement would add its text to standard output if the run went on, so
            // the exact comparison below also proves that the first one stopped it.
            const process_result r = run_script(build, {c.statement, "list \"not reached\""});
            // 2100 picks column 0, 2101 column 1, and everything else column 2, so a row with a
            // new code needs its own column and a branch here.
            const int m = c.code == 2100 ? 0 : c.code == 2101 ? 1 : 2;
            EXPECT_EQ(shown(with_pc_placeholder(r.out)), shown(report_text(messages[b][m], c.code)))
                << c.statement << " in " << build;
            EXPECT_EQ(r.err, "") << c.statement;
            EXPECT_EQ(r.status, 1) << c.statement;
        }
    }
}

// The list statement leaves "abc" without a line end. The expected output therefore has one more
// "\r\n" after the report, which the same division run without a preceding record does not have.
TEST(DriverArithmetic, AReportAfterARecordIsFollowedByItsOwedLineEndInBothBuilds) {
    for (const char* build : {"arithtest", "arithtest2"}) {
        const process_result r = run_script(build, {"list \"abc\"", "divide 1.0 0"});
        // Wrapped in std::string so that the characters are compared; comparing the bare pointers
        // with == would compare addresses.
        const std::string message =
            std::string(build) == "arithtest" ? "REAL divide by zero " : " REAL divide by zero ";
        EXPECT_EQ(shown(with_pc_placeholder(r.out)),
                  shown("abc" + report_text(message, 2100) + "\r\n"))
            << build;
        EXPECT_EQ(r.status, 1);
    }
}

// Looks at the separate writes instead of the joined output, so merging two pieces fails here even
// if the text stays the same.
TEST(DriverArithmetic, TheReportIsOneWritePerPieceInArithtest) {
    const process_result r = run_script("arithtest", {"divide 1.0 0"});
    // ASSERT, not EXPECT: the indexing below reaches element 7 and must not run on a shorter
    // vector.
    ASSERT_GE(r.writes.size(), 8u);
    EXPECT_EQ(r.writes[0], "\r\n");
    EXPECT_EQ(r.writes[1], "? Error: ");
    EXPECT_EQ(r.writes[2], "REAL divide by zero ");
    EXPECT_EQ(r.writes[3], "\r\n");
    EXPECT_EQ(r.writes[4], "  Error Code");
    EXPECT_EQ(r.writes[5], " 2100");
    EXPECT_EQ(r.writes[6], "\r\n");
    EXPECT_EQ(r.writes[7], "PC =");
    // The pieces after "PC =" are checked by number only, not by content.
    EXPECT_EQ(r.writes.size(), 18u);
}

} // namespace
} // namespace arith
