// The driver's command line and script: what it refuses before the run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <string>
#include <unistd.h>
#include <vector>

#include "support/process.hpp"

namespace arith {
namespace {

using testing::process_result;
using testing::run_process;

TEST(DriverCommandLine, RefusesBadArgumentsAndMalformedLinesBeforeTheRun) {
    const std::vector<std::vector<std::string>> refused = {
        {},
        {"--build", "arithtest3", "-e", "stop"},
        {"--build"},
        {"--fail-write", "0", "EIO", "-e", "stop"},
        {"--fail-write", "1", "ENOTANERROR", "-e", "stop"},
        {"--fail-write", "x", "EIO", "-e", "stop"},
        {"--frobnicate", "-e", "stop"},
        {"-e", "stop", "script.txt"},
        {"-e", "launch"},
        {"-e", "list \"open"},
        {"-e", "list \"bad\\q\""},
        {"-e", "list real4"},
        {"-e", "list real4 0x1234"},
        {"-e", "list real4 4.5x"},
        {"-e", "list 12"},
        {"-e", "format 40000 \"(f8.3)\""},
        {"-e", "format 10 (f8.3)"},
        {"-e", "format 10 \"(f8.3)\" \"text\""},
        {"-e", "compare 1.0"},
        {"-e", "divide 1.0 2.5"},
        {"-e", "divide 1.0 2147483648"},
        {"-e", "fault RESULT 1.0"},
        {"-e", "stop stop"},
        {"-e", "selftest now"},
        {"-e", "stop", "-e", "pause \"a\" \"b\""},
    };
    for (const auto& args : refused) {
        const process_result r = run_process(testing::arithscript_path(), args);
        std::string joined;
        for (const std::string& a : args) {
            joined += a + " ";
        }
        EXPECT_EQ(r.status, 2) << joined;
        EXPECT_EQ(r.out, "") << joined;
        EXPECT_NE(r.err, "") << joined;
    }
}

TEST(DriverCommandLine, NamesTheMalformedLine) {
    const process_result r = run_process(testing::arithscript_path(),
                                         {"-e", "list \"ok\"", "-e", "# note", "-e", "bad"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("line 3"), std::string::npos) << r.err;
}

TEST(DriverScript, ReadsAFileSkippingBlankAndCommentLines) {
    char path[] = "/tmp/arithscript-test-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const std::string script =
        "# a comment \"unclosed\n\n   \nlist \"a\\\"b\\\\c\\x41\"\r\n  stop\n";
    ASSERT_EQ(write(fd, script.data(), script.size()), static_cast<ssize_t>(script.size()));
    close(fd);
    const process_result r = run_process(testing::arithscript_path(), {path});
    std::remove(path);
    EXPECT_EQ(r.out, "a\"b\\cA\r\nStop - Program terminated.\r\n");
    EXPECT_EQ(r.status, 0);
}

TEST(DriverScript, AnEmptyScriptRunsStartUpAndTermination) {
    const process_result r = run_process(testing::arithscript_path(), {"-e", ""});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 0);
}

TEST(DriverScript, RealsAsPatternsOrDecimalLiterals) {
    const process_result r =
        run_process(testing::arithscript_path(), {"-e", "add 0x3F800000 0", "-e", "add 1e-45 0",
                                                  "-e", "add -2.5E1 0", "-e", "add 0.1 0"});
    EXPECT_EQ(r.err, "0x3F800000\n0x00000001\n0xC1C80000\n0x3DCCCCCD\n");
}

} // namespace
} // namespace arith
