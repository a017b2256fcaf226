// The driver's engine check on this host: its lines and status with and
// without a planted fault, every operation and condition caught, the
// operands independent of the threads, and the refusals of its options.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "realops/extended_steps.hpp"
#include "support/process.hpp"

namespace arith {
namespace {

using test_support::process_result;

// The options follow --engine-check directly, so a count given first in them becomes that option's
// own value. The program runs as a separate process, and the tests judge it by its output, error
// text and exit status alone.
process_result check(const std::vector<std::string>& options) {
    std::vector<std::string> args = {"--engine-check"};
    args.insert(args.end(), options.begin(), options.end());
    return test_support::run_process(test_support::arithscript_path(), args);
}

// The newlines are dropped, and a newline at the very end adds no empty line: "a\n\nb\n" gives
// "a", "" and "b". Empty text gives an empty vector.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The engines' check runs where the host has the x87 unit; elsewhere only
// the host's single precision is checked.
const bool has_unit = hardware_steps() != nullptr;

// The names stand in the order in which the program lists them in its heading. Their number,
// seven, is also written out as a factor in the totals the tests expect, so a new kind means
// changing those and the expected texts too.
const char* const engine_kinds[] = {"product", "sum",         "quotient",   "compare",
                                    "store",   "octal-steps", "table-steps"};
const char* const flag_names[] = {"invalid",  "denormal",  "zero-divide",
                                  "overflow", "underflow", "inexact"};

TEST(EngineCheck, TheEnginesAgreeOnTheDefaultCount) {
    // Without the unit the result of this run goes unused, since the expected text names the
    // hardware engine. The closing count is seven kinds times 100000.
    const process_result r = check({});
    if (!has_unit) {
        GTEST_SKIP() << "no x87 unit on this host";
    }
    EXPECT_EQ(r.out, "engine check, seed 1: the hardware engine against the software engine, "
                     "100000 of each of product sum quotient compare store octal-steps "
                     "table-steps; the stored patterns and all six conditions\n"
                     "700000 passed, 0 failed\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(EngineCheck, TheSoftwareEngineAgreesWithTheHostsSinglePrecision) {
    // This comparison needs no x87 unit, so it runs on every host, and only the remark in the
    // heading varies. Two kinds of 20000 each make the 40000.
    const process_result r = check({"20000", "--seed", "99", "--host-single"});
    const std::string where = has_unit ? "" : " (no x87 unit here)";
    EXPECT_EQ(r.out, "engine check, seed 99: the software engine against this host's "
                     "single-precision arithmetic" +
                         where +
                         ", 20000 of each of product sum; the stored patterns (a NaN agrees "
                         "with any NaN), invalid and overflow\n"
                         "40000 passed, 0 failed\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

// The lines of a failing run, byte for byte: the planted fault takes the
// first two products (the first operands are odd), whose true results are
// 17FFB7EB and +infinity.
TEST(EngineCheck, AFailingRunNamesTheOperationTheOperandsAndBothResults) {
    if (!has_unit) {
        GTEST_SKIP() << "no x87 unit on this host";
    }
    // Three of each of seven kinds are 21 operations, of which two fail and 19 pass. The fault
    // flips the lowest bit: 17FFB7EB becomes 17FFB7EA, and infinity, 7F800000, becomes 7F800001.
    // The conditions stay equal on both sides, as the fault touches the result only.
    const process_result r = check({"3", "--wrong-hardware", "product"});
    EXPECT_EQ(r.out, "engine check, seed 1: the hardware engine against the software engine, 3 "
                     "of each of product sum quotient compare store octal-steps table-steps; "
                     "the stored patterns and all six conditions; planted: the hardware's "
                     "product wrong in its last bit where the first operand is odd\n"
                     "product 3D4E71FF 1A1E8CDF: hardware 17FFB7EA [inexact], software 17FFB7EB "
                     "[inexact]\n"
                     "product 281C5BC3 7F800000: hardware 7F800001 [], software 7F800000 []\n"
                     "19 passed, 2 failed\n");
    EXPECT_EQ(r.status, 1);
}

// The hardware fields hold whichever side is checked against the software engine, so in a
// --host-single run they hold the host's result.
struct disagreement {
    std::string operation;
    std::string first_operand;
    std::string hardware; // the result without its conditions
    std::string hardware_flags;
    std::string software;
    std::string software_flags;
};

// "OP OPERANDS: SIDE RESULT [FLAGS], software RESULT [FLAGS]"
bool parse_disagreement(const std::string& line, const std::string& side, disagreement& d) {
    // The first blank ends the operation's name, which holds hyphens but no blanks. An empty line
    // fails this search, so the test below returns before it reaches back(), which needs at least
    // one character.
    const std::size_t blank = line.find(' ');
    const std::size_t colon = line.find(": " + side + " ");
    const std::size_t software = line.find(", software ");
    if (blank == std::string::npos || colon == std::string::npos || software == std::string::npos ||
        line.back() != ']') {
        return false;
    }
    d.operation = line.substr(0, blank);
    const std::string operands = line.substr(blank + 1, colon - blank - 1);
    // Where there is a single operand, find gives npos and substr takes the whole text.
    d.first_operand = operands.substr(0, operands.find(' '));
    // The 3 counts the colon and the blank on either side of the side's name; the 11 below is the
    // length of ", software ".
    const std::string checked =
        line.substr(colon + 3 + side.size(), software - colon - 3 - side.size());
    const std::string reference = line.substr(software + 11);
    const auto split = [](const std::string& text, std::string& value, std::string& flags) {
        const std::size_t open = text.find(" [");
        if (open == std::string::npos || text.back() != ']') {
            return false;
        }
        value = text.substr(0, open);
        // The 3 leaves out the blank and both brackets. In "17FFB7EA [inexact]", 18 characters
        // long, open is 8, so 7 characters are taken from position 10; "7F800001 []" gives an
        // empty string.
        flags = text.substr(open + 2, text.size() - open - 3);
        return true;
    };
    return split(checked, d.hardware, d.hardware_flags) &&
           split(reference, d.software, d.software_flags);
}

// The added blanks make the search match whole names only, at the start and end of the list as
// well. An empty list becomes two blanks and matches no name.
bool has_flag(const std::string& flags, const std::string& name) {
    return (" " + flags + " ").find(" " + name + " ") != std::string::npos;
}

// Whether the last hexadecimal digit of an operand is odd.
bool odd(const std::string& operand) {
    // An empty operand counts as even. The last digit holds the lowest bit, so it settles the
    // whole pattern; the digits must be upper case, for a lower-case "b" would count as even.
    const char last = operand.empty() ? '0' : operand.back();
    return std::string("13579BDF").find(last) != std::string::npos;
}

// Whether a Real's pattern in hexadecimal is a NaN's: where the host makes
// the NaN, its sign and payload are the host's own.
bool is_nan(const std::string& pattern) {
    // The mask clears the sign, so what lies above 7F800000 has a full exponent and a nonzero
    // fraction. 7F800001 and FFC00000 are NaNs, while 7F800000 and FF800000 are infinities.
    const unsigned long bits = std::stoul(pattern, nullptr, 16);
    return (bits & 0x7FFFFFFFul) > 0x7F800000ul;
}

// A planted fault in one operation: every line of the run is that
// operation's, on an odd first operand, with the two sides differing in
// exactly what the fault changes; the closing count matches the lines.
void expect_caught(const std::vector<std::string>& options, const std::string& side,
                   const std::string& operation, const std::string& flag, std::uint64_t total) {
    const std::string planted = operation + (flag.empty() ? "" : ":" + flag);
    // The fixed seed gives each planted fault the same operands on every run. The callers' totals
    // are multiples of this 2000 and must change with it.
    std::vector<std::string> args = {"2000", "--seed", "5"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"--wrong-hardware", planted});
    const process_result r = check(args);
    EXPECT_EQ(r.status, 1) << planted;
    EXPECT_EQ(r.err, "") << planted;
    const std::vector<std::string> lines = lines_of(r.out);
    // A heading, at least one disagreement and the closing count make three lines. A failed
    // assertion leaves only this function, so the caller goes on to its next fault.
    ASSERT_GE(lines.size(), 3u) << planted << ": nothing caught\n" << r.out;
    std::uint64_t failed = 0;
    // The loop skips the heading and the closing count.
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        disagreement d;
        ASSERT_TRUE(parse_disagreement(lines[i], side, d)) << planted << ": " << lines[i];
        EXPECT_EQ(d.operation, operation) << lines[i];
        EXPECT_TRUE(odd(d.first_operand)) << lines[i];
        if (flag.empty()) {
            EXPECT_NE(d.hardware, d.software) << lines[i];
            EXPECT_EQ(d.hardware_flags, d.software_flags) << lines[i];
        } else {
            // A fault in a condition must leave the result alone. Two different NaN patterns pass
            // only against the host, as the program itself takes any NaN there for equal.
            EXPECT_TRUE(d.hardware == d.software ||
                        (side == "host" && is_nan(d.hardware) && is_nan(d.software)))
                << lines[i];
            for (const char* name : flag_names) {
                // The sides must differ in the planted condition and in no other. With inexact
                // planted, "[]" against "[inexact]" passes: the two differ for that name and agree
                // on the other five. As flag is a std::string, the comparison is of text, not of
                // pointers.
                EXPECT_EQ(has_flag(d.hardware_flags, name) != has_flag(d.software_flags, name),
                          name == flag)
                    << lines[i];
            }
        }
        ++failed;
    }
    // Passes and failures must add up to the total, and each failure counted must have had its own
    // line.
    EXPECT_EQ(lines.back(),
              std::to_string(total - failed) + " passed, " + std::to_string(failed) + " failed")
        << planted;
}

TEST(EngineCheck, EveryPlantedFaultOfTheEnginesIsCaught) {
    if (!has_unit) {
        GTEST_SKIP() << "no x87 unit on this host";
    }
    for (const char* operation : engine_kinds) {
        // The total covers all seven kinds, because the others still run, and must pass, while one
        // is faulty.
        expect_caught({}, "hardware", operation, "", 7 * 2000);
        for (const char* flag : flag_names) {
            expect_caught({}, "hardware", operation, flag, 7 * 2000);
        }
    }
}

TEST(EngineCheck, EveryPlantedFaultOfTheHostsSinglePrecisionIsCaught) {
    for (const char* operation : {"product", "sum"}) {
        // The empty name plants a fault in the result. The other two are the only conditions
        // compared with the host; the program refuses the rest here.
        for (const char* flag : {"", "invalid", "overflow"}) {
            expect_caught({"--host-single"}, "host", operation, flag, 2 * 2000);
        }
    }
}

// The operands are a function of the seed and their place alone: the same
// lines with one thread or many, other lines with another seed.
TEST(EngineCheck, TheOperandsDependOnTheSeedAloneNotOnTheThreads) {
    // With --operands the output is one line for each operation, with no heading or closing count,
    // hence exactly 7 times 40000 lines.
    const process_result one = check({"40000", "--seed", "3", "--operands", "--threads", "1"});
    const process_result many = check({"40000", "--seed", "3", "--operands", "--threads", "7"});
    const process_result other = check({"40000", "--seed", "4", "--operands", "--threads", "7"});
    EXPECT_EQ(one.status, 0);
    EXPECT_EQ(lines_of(one.out).size(), 7u * 40000);
    // Comparing inside EXPECT_TRUE keeps a failure from printing both texts of 280000 lines.
    EXPECT_TRUE(one.out == many.out);
    EXPECT_FALSE(one.out == other.out);
    // rfind with position 0 can match only at the start of the line, so a result of 0 means the
    // line begins with that name.
    EXPECT_EQ(lines_of(one.out).front().rfind("product ", 0), 0u);
    EXPECT_EQ(lines_of(one.out).back().rfind("table-steps ", 0), 0u);
}

// Lines that could not be written are never a pass, whatever the sides did.
TEST(EngineCheck, LinesThatCannotBeWrittenAreAFailure) {
    test_support::process_options options;
    // On Linux every write to this device fails for want of space, while opening it succeeds.
    options.stdout_path = "/dev/full";
    const process_result r = test_support::run_process(test_support::arithscript_path(),
                                                       {"--engine-check", "1000"}, options);
    EXPECT_EQ(r.err, "arithscript: the engine check's lines could not all be written\n");
    EXPECT_EQ(r.status, 1);
}

TEST(EngineCheck, RefusesBadOptionsBeforeAnyCheck) {
    struct refusal {
        std::vector<std::string> args;
        std::string first_line; // of standard error
    };
    // The counts lie just outside the range at both ends: 0, and 10^12 plus one. The names
    // --wrong-hardware accepts depend on the comparison: "store" is refused only because
    // --host-single leaves product and sum, and a host without the unit has the same short list.
    const refusal cases[] = {
        {{"--engine-check", "0"},
         "arithscript: --engine-check takes a count of operations from 1 to 10^12, not \"0\""},
        {{"--engine-check", "12x"},
         "arithscript: --engine-check takes a count of operations from 1 to 10^12, not \"12x\""},
        {{"--engine-check", "1000000000001"},
         "arithscript: --engine-check takes a count of operations from 1 to 10^12, not "
         "\"1000000000001\""},
        {{"--engine-check", "--seed"}, "arithscript: --seed needs a value"},
        {{"--engine-check", "--seed", "-1"},
         "arithscript: --seed takes decimal digits, not \"-1\""},
        {{"--engine-check", "--threads", "0"},
         "arithscript: --threads takes a number from 1 to 1024, not \"0\""},
        {{"--engine-check", "10", "20"}, "arithscript: --engine-check takes no \"20\""},
        {{"--engine-check", "--frobnicate"},
         "arithscript: --engine-check takes no \"--frobnicate\""},
        {{"--engine-check", "--wrong-hardware", "division"},
         has_unit ? "arithscript: --wrong-hardware takes one of product sum quotient compare "
                    "store octal-steps table-steps, not \"division\""
                  : "arithscript: --wrong-hardware takes one of product sum, not \"division\""},
        {{"--engine-check", "--host-single", "--wrong-hardware", "store"},
         "arithscript: --wrong-hardware takes one of product sum, not \"store\""},
        {{"--engine-check", "--host-single", "--wrong-hardware", "sum:underflow"},
         "arithscript: --wrong-hardware takes after \"sum:\" one of invalid overflow, not "
         "\"underflow\""},
        {{"-e", "stop", "--engine-check"},
         "arithscript: --engine-check runs alone, with no script or fault"},
        {{"--fail-write", "1", "EIO", "--engine-check"},
         "arithscript: --engine-check runs alone, with no script or fault"},
    };
    for (const refusal& c : cases) {
        // The arguments are passed whole rather than through check, because the last two cases put
        // --engine-check after other options.
        const process_result r =
            test_support::run_process(test_support::arithscript_path(), c.args);
        EXPECT_EQ(r.status, 2) << c.first_line;
        // Empty output shows that not even the heading was written before the refusal.
        EXPECT_EQ(r.out, "") << c.first_line;
        // Only the first line of the error text is compared, so whatever follows it may change
        // freely. Status 2 sets a refusal apart from a failed check, which gives 1.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.first_line);
    }
}

} // namespace
} // namespace arith
