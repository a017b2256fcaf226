// Formatted output statements that fail: each malformed edit list or
// mismatched item ends the run with the report of its code and category.
// The report ends the process, so these run the statement driver.
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/process.hpp"

namespace arith {
namespace {

using test_support::process_result;
using test_support::run_script;
using test_support::shown;

const char* const both_builds[] = {"arithtest", "arithtest2"};

// The report's three lines for a unit error on the console unit.
struct report_lines {
    std::string before; // what stdout held before the report
    std::string message;
    std::string code_line;
    std::string pc_line;
    std::string after;
};

bool split_report(const std::string& out, report_lines& lines) {
    const std::string start = "\r\n? Error: ";
    const std::size_t at = out.find(start);
    if (at == std::string::npos) {
        return false;
    }
    lines.before = out.substr(0, at);
    std::size_t p = at + start.size();
    std::string* fields[] = {&lines.message, &lines.code_line, &lines.pc_line};
    for (std::string* field : fields) {
        const std::size_t end = out.find("\r\n", p);
        if (end == std::string::npos) {
            return false;
        }
        *field = out.substr(p, end - p);
        p = end + 2;
    }
    lines.after = out.substr(p);
    return true;
}

std::string code_line(unsigned code, unsigned status) {
    const std::string hex = "0123456789ABCDEF";
    std::string s = "  Error Code " + std::to_string(code) + ", Status  ";
    for (int shift = 12; shift >= 0; shift -= 4) {
        s += hex[(status >> shift) & 15u];
    }
    return s;
}

// A record written before the failing statement: its line end is still owed
// when the report comes.
const char* const previous_record = R"x(format 32767 "(1x,f4.1)" real4 1.0)x";

// Runs one format statement after a record and checks that it ends with the
// report of `code` and `category`, nothing of its own record on stdout.
void expect_format_error(const std::string& build, const std::string& statement, unsigned code,
                         unsigned category = 14) {
    SCOPED_TRACE(build + ": " + statement);
    const process_result r = run_script(build, {previous_record, statement});
    report_lines lines;
    ASSERT_TRUE(split_report(r.out, lines)) << shown(r.out) << r.err;
    EXPECT_EQ(lines.before, " 1.0") << shown(r.out);
    const std::string text = category == 14 ? "Data format" : "Operation";
    EXPECT_EQ(lines.message, text + " error in file USER");
    EXPECT_EQ(lines.code_line, code_line(code, category));
    static const std::regex pc("PC = [0-9A-F]{4}: [0-9A-F]{4}; SS = [0-9A-F]{4}, "
                               "FP = [0-9A-F]{4}, SP = [0-9A-F]{4}");
    EXPECT_TRUE(std::regex_match(lines.pc_line, pc)) << shown(lines.pc_line);
    // The line end the previous record owes: arithtest writes it at the
    // close, the unit's error silences it in arithtest2.
    EXPECT_EQ(lines.after, build == "arithtest" ? "\r\n" : "") << shown(r.out);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
}

// As the first statement of the run nothing is owed, in either build.
TEST(FormattedOutputErrors, FirstStatementOfTheRun) {
    for (const char* build : both_builds) {
        const process_result r = run_script(build, {R"x(format 32767 "(q)" real4 4.5)x"});
        report_lines lines;
        ASSERT_TRUE(split_report(r.out, lines)) << shown(r.out);
        EXPECT_EQ(lines.before, "") << build;
        EXPECT_EQ(lines.code_line, code_line(1205, 14)) << build;
        EXPECT_EQ(lines.after, "") << build;
        EXPECT_EQ(r.status, 1);
    }
}

struct error_case {
    const char* statement;
    unsigned code;
    unsigned arithtest2_code = 0; // 0: the same as `code`
};

TEST(FormattedOutputErrors, EachCodeFromAMinimalList) {
    const error_case cases[] = {
        // The item reads the digits of d and needs the ninth character.
        {R"x(format 8 "(1x,f8.3)" real4 4.5)x", 1200},
        // A list shorter than its limit: its end is as far as reading goes.
        {R"x(format 32767 "(1x,f8.3" real4 4.5)x", 1200},
        {R"x(format 32767 "" real4 4.5)x", 1200},
        {R"x(format 0 "(1x,f8.3)" real4 4.5)x", 1200},
        {R"x(format -1 "(1x,f8.3)" real4 4.5)x", 1200},
        {R"x(format 32767 "(q)" real4 4.5)x", 1205},
        {R"x(format 32767 "(1x,a8)" real4 4.5)x", 1205},
        {R"x(format 32767 "(0f8.3)" real4 4.5)x", 1206},
        {R"x(format 32767 "(40000f8.3)" real4 4.5)x", 1206},
        {R"x(format 32767 "(f)" real4 4.5)x", 1207},
        {R"x(format 32767 "(f.3)" real4 4.5)x", 1207},
        {R"x(format 32767 "(f0.3)" real4 4.5)x", 1208},
        // A width that wraps below 1.
        {R"x(format 32767 "(f40000.3)" real4 4.5)x", 1208},
        {R"x(format 32767 "(f8)" real4 4.5)x", 1209},
        {R"x(format 32767 "(f8,3)" real4 4.5)x", 1209},
        {R"x(format 32767 "(f8.)" real4 4.5)x", 1210},
        // The ninth "(" would open level 9.
        {R"x(format 32767 "(((((((((f8.3)))))))))" real4 4.5)x", 1221},
        {R"x(format 32767 "(2)" real4 4.5)x", 1222},
        {R"x(format 32767 "(2,f8.3)" real4 4.5)x", 1223},
        {R"x(format 32767 "(.)" real4 4.5)x", 1224},
        {R"x(format 32767 "f8.3" real4 4.5)x", 1232},
        {R"x(format 32767 "1(f8.3)" real4 4.5)x", 1232},
        // The begin operation fails before any item is taken.
        {R"x(format 32767 "x")x", 1232},
        {R"x(format 32767 "(1x)" real4 4.5)x", 1244},
        {R"x(format 32767 "()" real4 4.5)x", 1244},
        // arithtest takes a bare X as 1X; arithtest2 refuses it.
        {R"x(format 32767 "(2(1x),(x))" real4 4.5)x", 1244, 1216},
    };
    for (const error_case& c : cases) {
        expect_format_error("arithtest", c.statement, c.code);
        expect_format_error("arithtest2", c.statement,
                            c.arithtest2_code != 0 ? c.arithtest2_code : c.code);
    }
}

TEST(FormattedOutputErrors, XWithoutCountOnlyInArithtest2) {
    expect_format_error("arithtest2", R"x(format 32767 "(x,f8.3)" real4 4.5)x", 1216);
    // arithtest takes it as 1X: the record is that blank and the field, and
    // the blank is carriage control.
    const process_result r = run_script("arithtest", {R"x(format 32767 "(x,f8.3)" real4 4.5)x"});
    EXPECT_EQ(r.out, "   4.500\r\n") << shown(r.out);
    EXPECT_EQ(r.status, 0);
}

// The position is not 16 bits: after the byte at position 32767 the next
// read is past the limit, even where the text goes on.
TEST(FormattedOutputErrors, PositionDoesNotWrapAtTheLargestLimit) {
    std::string list = "(1x,f8.3";
    list += std::string(32767 - list.size(), ' ');
    list += ")";
    for (const char* build : both_builds) {
        expect_format_error(build, "format 32767 \"" + list + "\" real4 4.5", 1200);
    }
}

// Errors met by the walk of the end operation, after the item's field.
TEST(FormattedOutputErrors, RaisedByTheEndWalk) {
    for (const char* build : both_builds) {
        SCOPED_TRACE(build);
        for (const error_case& c : {error_case{R"x(format 32767 "(f8.3,q)" real4 4.5)x", 1205},
                                    error_case{R"x(format 32767 "(f8.3,2)" real4 4.5)x", 1222},
                                    error_case{R"x(format 32767 "(f8.3,f0.1)" real4 4.5)x", 1208},
                                    error_case{R"x(format 8 "(f8.3,1x)" real4 4.5)x", 1200}}) {
            const process_result r = run_script(build, {c.statement});
            report_lines lines;
            ASSERT_TRUE(split_report(r.out, lines)) << shown(r.out);
            EXPECT_EQ(lines.code_line, code_line(c.code, 14)) << c.statement;
            EXPECT_EQ(r.status, 1);
        }
    }
}

// The limit that ends right at the closing parenthesis is enough.
TEST(FormattedOutputErrors, LimitNineIsEnough) {
    for (const char* build : both_builds) {
        const process_result r = run_script(build, {R"x(format 9 "(1x,f8.3)\x0D" real4 4.5)x"});
        EXPECT_EQ(r.out, "   4.500\r\n") << build << " " << shown(r.out);
        EXPECT_EQ(r.status, 0);
    }
}

} // namespace
} // namespace arith
