// Start-up, the stop statement in both modes, the termination sequence, the
// guard, "NO87=", the console interrupt and the faults of the host.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/build.hpp"
#include "base/platform.hpp"
#include "base/report.hpp"
#include "runtime/lifecycle.hpp"
#include "support/process.hpp"
#include "support/report_text.hpp"

namespace arith {
namespace {

using test_support::process_options;
using test_support::process_result;
using test_support::report_text;
using test_support::run_process;
using test_support::run_script;
using test_support::shown;
using test_support::with_pc_placeholder;
using writes = std::vector<std::string>;

const char* const builds[] = {"arithtest", "arithtest2"};
const std::string prompt = "Please press <return> to continue.";

struct stop_case {
    const char* name;
    std::vector<std::string> script;
    std::string input;
    std::string out;
};

TEST(StopStatement, WritesTheSameBytesInBothBuilds) {
    // What "pause", "pause", "stop" writes, whether each pause reads a reply
    // or meets the end of input.
    const std::string two_pauses_then_stop = "\r\nPause.\r\n" + prompt + "\r\nPause.\r\n" + prompt +
                                             "\r\nStop - Program terminated.\r\n";
    const stop_case cases[] = {
        {"AfterOutput", {"list \"a\"", "stop"}, "", "a\r\nStop - Program terminated.\r\n"},
        {"NothingWrittenYet", {"stop"}, "", "\r\nStop - Program terminated.\r\n"},
        {"WithText", {"list \"a\"", "stop \"bye\""}, "", "a\r\nbye\r\n"},
        {"EmptyText", {"stop \"\""}, "", "\r\n\r\n"},
        {"TextBeginningWithOne", {"stop \"1x\""}, "", "\r\n1x\r\n"},
        {"TextBeginningWithPlus", {"list \"a\"", "stop \"+x\""}, "", "a\r\n+x\r\n"},
        {"AfterAPauseReply",
         {"pause", "stop"},
         "\n",
         "\r\nPause.\r\n" + prompt + "\r\nStop - Program terminated.\r\n"},
        {"ReturnWithoutStop", {"list \"a\""}, "", "a\r\n"},
        {"NoStatementsAtAll", {}, "", ""},
        // The prompt's line end goes out before the reply is read; the
        // record after the reply starts on the line below without one.
        {"PauseBetweenRecords",
         {"list \"before\"", "pause", "list \"after\"", "stop"},
         "\n",
         "before\r\nPause.\r\nPlease press <return> to continue.\r\nafter\r\n"
         "Stop - Program terminated.\r\n"},
        {"PauseThenRecordWithoutStop",
         {"list \"a\"", "pause", "list \"b\""},
         "x\n",
         "a\r\nPause.\r\n" + prompt + "\r\nb\r\n"},
        {"PauseWithText",
         {"pause \"wait\"", "stop"},
         "\n",
         "\r\nwait\r\n" + prompt + "\r\nStop - Program terminated.\r\n"},
        // A pause right after a reply writes its message with no line end
        // before it, and its prompt on a line of its own.
        {"PauseAfterAPauseReply",
         {"pause", "pause \"x\"", "stop"},
         "\n\n",
         "\r\nPause.\r\nPlease press <return> to continue.\r\nx\r\n"
         "Please press <return> to continue.\r\nStop - Program terminated.\r\n"},
        {"TwoPauses", {"pause", "pause", "stop"}, "\n\n", two_pauses_then_stop},
        // Replies ended by CR LF: each pause takes one line.
        {"RepliesEndedByCarriageReturnAndLineFeed",
         {"pause", "pause", "stop"},
         "\r\n\r\n",
         two_pauses_then_stop},
        // The end of input is a reply: the run goes on as after an Enter.
        {"PauseAtEndOfInput", {"pause", "list \"b\""}, "", "\r\nPause.\r\n" + prompt + "\r\nb\r\n"},
        {"PausesAfterTheEndOfInput", {"pause", "pause", "stop"}, "", two_pauses_then_stop},
        {"ReplyWithoutItsLineFeedAtTheEndOfInput",
         {"pause", "pause", "stop"},
         "abc",
         two_pauses_then_stop},
    };
    for (const stop_case& c : cases) {
        for (const char* build : builds) {
            process_options options;
            options.input = c.input;
            std::vector<std::string> script = c.script;
            if (script.empty()) {
                script.push_back("");
            }
            const process_result r = run_script(build, script, {}, options);
            EXPECT_EQ(shown(r.out), shown(c.out)) << c.name << " in " << build;
            EXPECT_EQ(r.status, 0) << c.name;
        }
    }
}

TEST(StopStatement, IsThreeWritesInArithtest) {
    const process_result r = run_script("arithtest", {"list \"a\"", "stop"});
    EXPECT_EQ(r.writes, (writes{"a", "\r\n", "Stop - Program terminated.", "\r\n"}));
}

TEST(StopStatement, PauseReadsOneLinePerPause) {
    process_options options;
    options.input = "first\nsecond\n";
    const process_result r =
        run_script("arithtest", {"pause", "list \"x\"", "pause", "stop"}, {}, options);
    EXPECT_EQ(shown(r.out), shown("\r\nPause.\r\n" + prompt + "\r\nx\r\nPause.\r\n" + prompt +
                                  "\r\nStop - Program terminated.\r\n"));
}

TEST(Guard, AStrayWriteIsReportedAtTheEndInArithtestOnly) {
    const process_result r = run_script("arithtest", {"guard-poke", "list \"a\""});
    EXPECT_EQ(r.out, "a\r\n");
    EXPECT_EQ(r.err, "Null pointer assignment\r\n");
    EXPECT_EQ(r.status, 254);

    const process_result r2 = run_script("arithtest2", {"guard-poke", "list \"a\""});
    EXPECT_EQ(r2.out, "a\r\n");
    EXPECT_EQ(r2.err, "");
    EXPECT_EQ(r2.status, 0);
}

TEST(Guard, AFailedRunKeepsItsStatusAndStillNamesTheStrayWrite) {
    const process_result r = run_script("arithtest", {"guard-poke", "divide 1.0 0"});
    EXPECT_EQ(r.err, "Null pointer assignment\r\n");
    EXPECT_EQ(r.status, 1);
}

// What the value of NO87 makes arithtest write, and that arithtest2 ignores
// it, is one table in process_faults_test.cpp.

TEST(No87, TheSoftwareArithmeticGivesTheSameResults) {
    process_options options;
    options.env = {"NO87=sw"};
    const std::vector<std::string> script = {"multiply 2.0 4.5",
                                             "divide 2.0 3",
                                             "add 1.0 0x33800000",
                                             "multiply 0x00800000 0.5",
                                             "multiply 0x7FC00001 0x7FC00002",
                                             "add 0x7F7FFFFF 0x72FFFFFF"};
    const process_result software = run_script("arithtest", script, {}, options);
    const process_result hardware = run_script("arithtest", script);
    EXPECT_EQ(software.out, "sw\r\n");
    EXPECT_EQ(software.err, hardware.err);
    EXPECT_EQ(software.status, 0);
}

TEST(UnitCreation, AFailureIsTheOperationErrorReportWithoutStatus) {
    for (const char* build : builds) {
        const process_result r = run_script(build, {"list \"a\""}, {"--fail-unit-creation"});
        EXPECT_EQ(shown(with_pc_placeholder(r.out)),
                  shown(report_text("Operation error in runtime", 1268)))
            << build;
        EXPECT_EQ(r.status, 1);
    }
}

// A failed or short console write, for every host error the driver can give
// a write and at the writes of the self-test, the stop, the pause and a
// report, is a table of cases of the cross check (tests/cross/cases.txt):
// arithtest's report or arithtest2's lost bytes, and the status of each,
// which the suite compares on this build too.

// A report's piece longer than one write goes out in writes of 85 bytes. When
// one of them is refused, arithtest drops the rest of that piece and goes on
// with the next; arithtest2, whose console writes have no failure path, loses
// only the refused write's bytes and writes the rest of the piece.
const build_description* long_report_build = nullptr;
int long_report_refused = 0;
int long_report_writes = 0;

std::string long_message() {
    std::string message;
    for (int i = 0; i < 200; ++i) {
        message += static_cast<char>('A' + i % 26);
    }
    return message;
}

platform::write_outcome refusing_one_write(const void* bytes, std::size_t count) {
    if (++long_report_writes == long_report_refused) {
        return {0, EIO};
    }
    return platform::host().write_stdout(bytes, count);
}

void report_a_long_message() {
    const std::string message = long_message();
    report_run_time_error(message.data(), message.size(), 2000, 0);
}

[[noreturn]] void run_reporting_a_long_message() {
    static platform::host_calls calls = platform::host();
    calls.write_stdout = refusing_one_write;
    platform::replace_calls(calls);
    start_run(*long_report_build, report_a_long_message);
}

TEST(WriteFaults, AReportPieceLongerThanOneWriteAfterARefusedWrite) {
    const std::string m = long_message();
    // The writes: the line end, "? Error: ", the message in three (85, 85
    // and 30 bytes), then the rest of the report.
    struct long_report_case {
        const build_description* build;
        int refused;
        std::string message_shown;
    };
    const long_report_case cases[] = {
        {&arithtest2_build, 3, m.substr(85)},
        {&arithtest2_build, 4, m.substr(0, 85) + m.substr(170)},
        {&arithtest2_build, 5, m.substr(0, 170)},
        {&arithtest_build, 3, ""},
        {&arithtest_build, 4, m.substr(0, 85)},
        {&arithtest_build, 5, m.substr(0, 170)},
    };
    for (const long_report_case& c : cases) {
        long_report_build = c.build;
        long_report_refused = c.refused;
        long_report_writes = 0;
        const process_result r = test_support::run_in_child(run_reporting_a_long_message);
        EXPECT_EQ(shown(with_pc_placeholder(r.out)),
                  shown("\r\n? Error: " + c.message_shown + "\r\n  Error Code 2000\r\n<PC>"))
            << c.build->name << ", write " << c.refused << " refused";
        EXPECT_EQ(r.status, 1) << c.build->name << ", write " << c.refused << " refused";
    }
}

// Output that the host refuses or cuts short ends the run with status 1 in
// both programs: arithtest after its report, arithtest2 after a run that
// went on to the stop. Output that the host takes and throws away is no
// loss.
TEST(RealPlatform, LostStandardOutputEndsWithAFailureStatus) {
    struct target_case {
        const char* name;
        std::optional<std::string> path; // "-": closed
        bool reader_closed;
        int status;
    };
    const target_case targets[] = {
        {"FullDevice", "/dev/full", false, 1},
        {"ClosedStandardOutput", "-", false, 1},
        {"PipeWithoutReader", std::nullopt, true, 1},
        {"NullDevice", "/dev/null", false, 0},
    };
    for (const target_case& t : targets) {
        for (const std::string& path :
             {test_support::arithtest_path(), test_support::arithtest2_path()}) {
            process_options options;
            options.stdout_path = t.path;
            options.stdout_reader_closed = t.reader_closed;
            const process_result r = run_process(path, {}, options);
            EXPECT_EQ(r.status, t.status) << t.name << " for " << path;
            EXPECT_EQ(r.signal, 0) << t.name << " for " << path;
            EXPECT_EQ(r.err, "") << t.name << " for " << path;
        }
    }
}

// Ctrl-C at the pause, in each build and with the interrupt ignored, is one
// table in process_faults_test.cpp.

} // namespace
} // namespace arith
