// The self-test as a user runs it: the deliverables' exact bytes, write calls
// and exit status, and the driver playing faulty machines into the sequence.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/process.hpp"
#include "support/selftest_bytes.hpp"

namespace arith {
namespace {

using test_support::process_result;
using test_support::run_process;
using test_support::run_script;
using test_support::shown;
using writes = std::vector<std::string>;

// Each record in one write call and each line end in another.
const writes arithtest_writes = test_support::selftest_writes("arithtest");

// The list of write calls is compared, not just the joined text: the right bytes split or merged
// differently would still fail. The joined output is printed only to explain a failure.
TEST(SelfTest, ArithtestWritesItsFixedBytesInItsWriteCalls) {
    const process_result r = run_process(test_support::arithtest_path(), {});
    EXPECT_EQ(r.writes, arithtest_writes) << shown(r.out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(SelfTest, Arithtest2WritesEightBlanksOnTheSecondLine) {
    const process_result r = run_process(test_support::arithtest2_path(), {});
    EXPECT_EQ(r.writes, test_support::selftest_writes("arithtest2")) << shown(r.out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

// Here the expected side is whatever the program itself writes, so this test alone fixes no bytes.
// It carries the two tests above over to the driver, with no fault set.
TEST(SelfTest, TheDriversSelftestIsTheDeliverable) {
    for (const char* build : {"arithtest", "arithtest2"}) {
        const std::string path = std::string(build) == "arithtest"
                                     ? test_support::arithtest_path()
                                     : test_support::arithtest2_path();
        const process_result direct = run_process(path, {});
        const process_result driven = run_script(build, {"selftest"});
        EXPECT_EQ(driven.writes, direct.writes) << build;
        EXPECT_EQ(driven.status, direct.status) << build;
    }
}

TEST(SelfTest, IgnoresCommandLineArguments) {
    const process_result r = run_process(test_support::arithtest_path(), {"-x", "--help"});
    EXPECT_EQ(r.writes, arithtest_writes);
    EXPECT_EQ(r.status, 0);
}

// One script of faults and the whole output expected from arithtest. The output of arithtest2 has
// no field, because the test derives it from this one.
struct fault_case {
    const char* name;
    std::vector<std::string> faults;
    std::string arithtest_out;
};

// No line end closes this text, since a line end is written ahead of the record that follows it.
// That is why each later piece in the table starts with "\r\n", while stop_lines carries the final
// one as well.
const std::string bert_lines = "   4.500\r\n         4.5000000";
const std::string stop_lines = "\r\nStop - Program terminated.\r\n";

std::vector<fault_case> fault_cases() {
    return {
        {"ProductAtLowerBound",
         {"fault product 0x410E6666"},
         bert_lines + "\r\nthis machine can multiply\r\n and divide!" + stop_lines},
        {"ProductBelowLowerBound",
         {"fault product 0x410E6665"},
         // 8.8999996 / 3 is still within the quotient's bounds.
         bert_lines + "\r\n and divide!" + stop_lines},
        {"ProductAtUpperBound",
         {"fault product 0x4111999A"},
         bert_lines + "\r\nthis machine can multiply\r\n and divide!" + stop_lines},
        {"ProductAboveUpperBound",
         {"fault product 0x4111999B"},
         bert_lines + "\r\n and divide!" + stop_lines},
        {"ProductAndQuotientBothOff",
         {"fault product 20.0"},
         // 20 / 3 is outside the quotient's bounds too.
         bert_lines + stop_lines},
        {"QuotientAtLowerBound",
         {"fault quotient 0x4039999A"},
         bert_lines + "\r\nthis machine can multiply\r\n and divide!" + stop_lines},
        {"QuotientBelowLowerBound",
         {"fault quotient 0x40399999"},
         bert_lines + "\r\nthis machine can multiply" + stop_lines},
        {"QuotientAtUpperBound",
         {"fault quotient 0x40466666"},
         bert_lines + "\r\nthis machine can multiply\r\n and divide!" + stop_lines},
        {"QuotientAboveUpperBound",
         {"fault quotient 0x40466667"},
         bert_lines + "\r\nthis machine can multiply" + stop_lines},
        {"SumBelow",
         {"fault sum 0x40CFFFFF"},
         bert_lines + "\r\nthis machine can multiply\r\n and divide!\r\nnor add" + stop_lines},
        {"SumAbove",
         {"fault sum 0x40D00001"},
         bert_lines + "\r\nthis machine can multiply\r\n and divide!\r\nnor add" + stop_lines},
        {"SumNegativeZeroIsNotSixPointFive",
         {"fault sum 0x80000000"},
         bert_lines + "\r\nthis machine can multiply\r\n and divide!\r\nnor add" + stop_lines},
        {"BertOneUnitAbove",
         {"fault BERT 0x40900001"},
         // The message is the first record: no line end before it.
         "bert not right\r\n" + bert_lines +
             "\r\nthis machine can multiply\r\n and divide!\r\nnor add" + stop_lines},
        {"BertLess",
         {"fault BERT 4.25"},
         "bert not right\r\n   4.250\r\n         4.2500000" + std::string("\r\nnor add") +
             stop_lines},
        {"AlfGreater",
         {"fault ALF 0x40000001"},
         // 2 + 2^-22 plus 4.5 is a tie that rounds to even: exactly 6.5.
         bert_lines + "\r\nALF not right\r\nthis machine can multiply\r\n and divide!" +
             stop_lines},
    };
}

TEST(SelfTestFaults, EachMessageIsWrittenExactlyWhenItsCheckSays) {
    for (const fault_case& c : fault_cases()) {
        std::vector<std::string> script = c.faults;
        // The command goes last, so that the faults are in place when the sequence runs.
        script.push_back("selftest");
        const process_result r = run_script("arithtest", script);
        EXPECT_EQ(shown(r.out), shown(c.arithtest_out)) << c.name;
        // A check that fails changes the text only; the run still reaches its stop message and
        // ends with 0.
        EXPECT_EQ(r.status, 0) << c.name;
        // The list-directed line is one blank narrower in the other build.
        std::string expected2 = c.arithtest_out;
        // The search text holds nine blanks, so it passes over the "   4.500" line with its three,
        // even where "bert not right" puts a line end before it. Stopping at "4." lets it match
        // 4.2500000 too.
        const std::size_t at = expected2.find("\r\n         4.");
        // This has to stop the test: npos + 2 wraps round to 1, and the erase below would quietly
        // drop the second character of the output.
        ASSERT_NE(at, std::string::npos);
        // Adding 2 steps over the "\r\n", so one of the nine blanks goes and eight remain.
        expected2.erase(at + 2, 1);
        const process_result r2 = run_script("arithtest2", script);
        EXPECT_EQ(shown(r2.out), shown(expected2)) << c.name;
    }
}

// 0x7FC00000 is a NaN, which is neither inside nor outside the bounds. Unlike a product that is
// merely wrong, it ends the run at that check, with status 1 and no message after the number lines
// but the report.
TEST(SelfTestFaults, AnUnorderedCheckEndsTheRunWithTheReport) {
    const process_result r = run_script("arithtest", {"fault product 0x7FC00000", "selftest"});
    // Only the report's opening and its last four bytes are compared; the text between them is not
    // held here.
    const std::string expected_start = bert_lines + "\r\n? Error: REAL Indefinite (uninitialized or"
                                                    " previous error)\r\n  Error Code 2136\r\n";
    EXPECT_EQ(shown(r.out.substr(0, expected_start.size())), shown(expected_start));
    // The last record's line end is still owed and written at the close.
    EXPECT_EQ(shown(r.out.substr(r.out.size() - 4)), shown("\r\n\r\n"));
    EXPECT_EQ(r.status, 1);
}

} // namespace
} // namespace arith
