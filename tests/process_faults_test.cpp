// The real programs under the faults of a real host: a standard output that
// is full, closed, a pipe whose reader goes away, a file system that runs out
// of room in the middle of the run; environment values of any size and
// content; the console interrupt at every point where a run can wait. Each
// case ends with the bytes and the status the programs document, and none
// of them may hang.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/mount.h>
#include <unistd.h>

#include "base/build.hpp"
#include "base/platform.hpp"
#include "runtime/lifecycle.hpp"
#include "selftest/self_test.hpp"
#include "support/files.hpp"
#include "support/process.hpp"
#include "support/report_text.hpp"
#include "support/scratch_directory.hpp"
#include "support/selftest_bytes.hpp"

namespace arith {
namespace {

using test_support::process_options;
using test_support::process_result;
using test_support::run_process;
using test_support::shown;
using test_support::when_blocked;
using writes = std::vector<std::string>;

constexpr int case_timeout_seconds = 20;

struct deliverable {
    const char* name;
    std::string path;
    std::string out; // what a correct run writes
    int failed_write_status;
};

std::vector<deliverable> deliverables() {
    // arithtest reports a failed console write (status 1); arithtest2's
    // console writes have no failure path, so its run goes on to the stop,
    // and the lost output shows only in its status (1).
    return {
        {"arithtest", test_support::arithtest_path(), test_support::selftest_bytes("arithtest"), 1},
        {"arithtest2", test_support::arithtest2_path(), test_support::selftest_bytes("arithtest2"),
         1},
    };
}

std::string joined(const writes& w, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count && i < w.size(); ++i) {
        out += w[i];
    }
    return out;
}

process_options with_timeout() {
    process_options options;
    options.timeout_seconds = case_timeout_seconds;
    return options;
}

// ---- Standard output that cannot take the bytes --------------------------

TEST(StandardOutputFaults, FullDeviceOrClosedHandleEndsWithoutAHangOrASignal) {
    for (const deliverable& d : deliverables()) {
        for (const char* target : {"/dev/full", "-"}) {
            process_options options = with_timeout();
            options.stdout_path = target;
            const process_result r = run_process(d.path, {}, options);
            EXPECT_EQ(r.signal, 0) << d.name << " to " << target;
            EXPECT_EQ(r.status, d.failed_write_status) << d.name << " to " << target;
            // The report goes to standard output too; nothing reaches the
            // error stream.
            EXPECT_EQ(r.err, "") << d.name << " to " << target;
        }
    }
}

TEST(StandardOutputFaults, APipeWithoutReaderFailsTheWriteInsteadOfEndingTheProcess) {
    for (const deliverable& d : deliverables()) {
        process_options options = with_timeout();
        options.stdout_reader_closed = true;
        const process_result r = run_process(d.path, {}, options);
        // SIGPIPE is ignored by the program: the write fails with EPIPE.
        EXPECT_EQ(r.signal, 0) << d.name;
        EXPECT_EQ(r.status, d.failed_write_status) << d.name;
        EXPECT_EQ(r.err, "") << d.name;
    }
}

TEST(StandardOutputFaults, AReaderThatGoesAwayMidRunGetsEveryWriteBeforeIt) {
    for (const deliverable& d : deliverables()) {
        const process_result reference = run_process(d.path, {}, with_timeout());
        ASSERT_EQ(shown(reference.out), shown(d.out)) << d.name;
        for (std::size_t k = 1; k <= reference.writes.size(); ++k) {
            // The program waits in its k-th write when the reader leaves.
            process_options options = with_timeout();
            options.stdout_pipe_room = joined(reference.writes, k - 1).size();
            options.blocked_action = when_blocked::close_reader;
            const process_result r = run_process(d.path, {}, options);
            ASSERT_TRUE(r.blocked) << d.name << " write " << k;
            EXPECT_EQ(shown(r.out), shown(joined(reference.writes, k - 1)))
                << d.name << " write " << k;
            EXPECT_EQ(r.signal, 0) << d.name << " write " << k;
            EXPECT_EQ(r.status, d.failed_write_status) << d.name << " write " << k;
        }
    }
}

TEST(StandardOutputFaults, AWriteThatWaitsForTheReaderGoesOnWhenItReads) {
    for (const deliverable& d : deliverables()) {
        process_options options = with_timeout();
        options.stdout_pipe_room = 0;
        options.blocked_action = when_blocked::drain;
        const process_result r = run_process(d.path, {}, options);
        EXPECT_TRUE(r.blocked) << d.name;
        EXPECT_EQ(shown(r.out), shown(d.out)) << d.name;
        EXPECT_EQ(r.status, 0) << d.name;
    }
}

// A standard output left non-blocking by whoever set it up, and full: the
// write that does not fit fails with EAGAIN, and the program waits for the
// reader as it would on a blocking pipe instead of losing the bytes.
TEST(StandardOutputFaults, ANonBlockingPipeThatIsFullIsWaitedFor) {
    for (const deliverable& d : deliverables()) {
        process_options options = with_timeout();
        options.stdout_pipe_room = 0;
        options.stdout_nonblocking = true;
        const process_result r = run_process(d.path, {}, options);
        EXPECT_EQ(shown(r.out), shown(d.out)) << d.name;
        EXPECT_EQ(r.signal, 0) << d.name;
        EXPECT_EQ(r.status, 0) << d.name;
    }
}

// A limit on the size of the file standard output goes to: the write past
// it fails (EFBIG, a full device) instead of the host ending the process.
TEST(StandardOutputFaults, AFileSizeLimitFailsTheWriteInsteadOfEndingTheProcess) {
    const test_support::scratch_directory dir("arith-limit");
    ASSERT_TRUE(dir.made()) << dir.failure();
    const std::string path = dir.file("out");
    for (const deliverable& d : deliverables()) {
        // Room for the first record and its line end, not for the second.
        process_options options = with_timeout();
        options.stdout_path = path;
        options.file_size_limit = 10;
        const process_result r = run_process(d.path, {}, options);
        const std::string written = test_support::file_bytes(path).value_or("");
        EXPECT_EQ(shown(written), shown("   4.500\r\n")) << d.name;
        EXPECT_EQ(r.signal, 0) << d.name;
        EXPECT_EQ(r.status, d.failed_write_status) << d.name;
    }
}

// ---- A file system that runs out of room ---------------------------------

// A tmpfs of one page, mounted for the test: a file that already fills the
// page but for `room` bytes takes exactly that many more, and then the file
// system is full.
class FullFileSystem : public ::testing::Test {
  protected:
    void SetUp() override {
        page_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        if (!dir_.made()) {
            GTEST_SKIP() << dir_.failure();
        }
        const std::string data = "size=" + std::to_string(page_) + ",mode=0700";
        if (mount("tmpfs", dir_.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
                  data.c_str()) != 0) {
            const int e = errno;
            GTEST_SKIP() << "a small tmpfs cannot be mounted here (" << std::strerror(e)
                         << "): a file system that fills up needs root in the sandbox";
        }
        mounted_ = true;
    }
    // The directory itself goes with the fixture, once the file system is off it.
    void TearDown() override {
        if (mounted_) {
            umount2(dir_.path().c_str(), MNT_DETACH);
        }
    }

    // Standard output of `path` goes to a file with `room` bytes left.
    process_result run_with_room(const std::string& path, std::size_t room, std::string& written) {
        const std::string file = dir_.file("out");
        EXPECT_TRUE(test_support::write_file(file, std::string(page_ - room, 'x'))) << file;
        process_options options = with_timeout();
        options.stdout_path = file;
        options.stdout_append = true;
        process_result r = run_process(path, {}, options);
        written = test_support::file_bytes(file).value_or("");
        std::filesystem::remove(file);
        return r;
    }

    std::size_t page_ = 0;
    test_support::scratch_directory dir_{"arith-full"};
    bool mounted_ = false;
};

TEST_F(FullFileSystem, KeepsWhatFitsAndEndsWithTheDocumentedStatus) {
    for (const deliverable& d : deliverables()) {
        const std::size_t total = d.out.size();
        // Nothing fits; the first record exactly; one byte of a line end;
        // part of the third record; all but the last byte; everything, to
        // the last byte of the page.
        for (const std::size_t room :
             {std::size_t{0}, std::size_t{8}, std::size_t{9}, std::size_t{37}, total - 1, total}) {
            std::string file;
            const process_result r = run_with_room(d.path, room, file);
            const std::string filling(page_ - room, 'x');
            // What did not fit is lost, the report of arithtest included:
            // it goes to the same full file system.
            EXPECT_EQ(shown(file), shown(filling + d.out.substr(0, room)))
                << d.name << " with room " << room;
            EXPECT_EQ(r.signal, 0) << d.name << " with room " << room;
            const int status = room < total ? d.failed_write_status : 0;
            EXPECT_EQ(r.status, status) << d.name << " with room " << room;
        }
    }
}

// ---- "NO87=" values of any size and content ------------------------------

// arithtest writes the value after its leading blanks one byte to a write,
// then a line end, and then runs the self-test as always; a value of
// nothing but blanks writes nothing.
void expect_value_written(const process_result& r, const std::string& value,
                          const std::string& what) {
    const writes selftest = test_support::selftest_writes("arithtest");
    if (value.empty()) {
        EXPECT_EQ(r.writes, selftest) << what;
    } else {
        ASSERT_EQ(r.writes.size(), value.size() + 1 + selftest.size()) << what;
        for (std::size_t i = 0; i < value.size(); ++i) {
            ASSERT_EQ(r.writes[i], value.substr(i, 1)) << what << " byte " << i;
        }
        EXPECT_EQ(r.writes[value.size()], "\r\n") << what;
        EXPECT_EQ(writes(r.writes.begin() + static_cast<std::ptrdiff_t>(value.size()) + 1,
                         r.writes.end()),
                  selftest)
            << what;
    }
    EXPECT_EQ(r.status, 0) << what;
    EXPECT_EQ(r.err, "") << what;
}

std::string every_byte_but_zero() {
    std::string bytes;
    for (int c = 1; c < 256; ++c) {
        bytes.push_back(static_cast<char>(c));
    }
    return bytes;
}

// Each environment once to arithtest, which writes what the case says before
// its first record, and once to arithtest2, which reads no environment and
// writes its own bytes whatever it holds.
TEST(No87Environment, TheValueAfterItsBlanksIsWrittenBeforeTheFirstRecord) {
    struct environment_case {
        const char* name;
        std::vector<std::string> env;
        std::string written; // by arithtest, before its first record
    };
    const std::string all = every_byte_but_zero();
    const environment_case cases[] = {
        {"Letters", {"NO87=   abc"}, "abc"},
        {"TheFirstEntryOfTheNameCounts", {"HOME=/", "NO87=   abc", "NO87=second"}, "abc"},
        {"EveryByte", {"NO87=  " + all}, all},
        {"TabIsNoBlank", {"NO87=\t x"}, "\t x"},
        {"LineEndsAndEquals", {"NO87=\r\n=\r"}, "\r\n=\r"},
        {"HighBytesAfterBlanks", {"NO87=     \xFF\x80\x7F"}, "\xFF\x80\x7F"},
        // The environment ends at its null pointer, not at an empty string.
        {"BehindAnEmptyString", {"A=1", "", "NO87=behind"}, "behind"},
        {"AfterALeadingEmptyString", {"", "NO87=behind"}, "behind"},
        {"BehindEmptyStringsAndAnEmptyValue", {"", "", "B=", "NO87=  behind"}, "behind"},
        // Nothing to write: an empty or blank value, or another name.
        {"EmptyValue", {"NO87="}, ""},
        {"BlankValue", {"NO87=    "}, ""},
        {"LowerCaseName", {"no87=x"}, ""},
        {"NameWithoutEquals", {"NO87"}, ""},
        {"LongerName", {"XNO87=x"}, ""},
    };
    for (const environment_case& c : cases) {
        process_options options = with_timeout();
        options.env = c.env;
        expect_value_written(run_process(test_support::arithtest_path(), {}, options), c.written,
                             c.name);
        const process_result r2 = run_process(test_support::arithtest2_path(), {}, options);
        EXPECT_EQ(r2.writes, test_support::selftest_writes("arithtest2")) << c.name;
        EXPECT_EQ(r2.status, 0) << c.name;
    }
}

// The host passes an environment string of at most 32 pages, its terminating
// zero included (the kernel's limit on one argument or environment string).
std::size_t longest_environment_string() {
    return 32 * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) - 1;
}

std::string patterned(std::size_t length) {
    std::string text(length, ' ');
    for (std::size_t i = 0; i < length; ++i) {
        text[i] = static_cast<char>('!' + i % 94);
    }
    return text;
}

TEST(No87Environment, TheLongestValueTheHostPassesIsWrittenWhole) {
    const std::string value = patterned(longest_environment_string() - 5 - 3);
    process_options options = with_timeout();
    options.env = {"NO87=   " + value};
    expect_value_written(run_process(test_support::arithtest_path(), {}, options), value,
                         "longest value");

    // arithtest2 does not consult the environment at all.
    const process_result r2 = run_process(test_support::arithtest2_path(), {}, options);
    EXPECT_EQ(shown(r2.out), shown(deliverables()[1].out));
    EXPECT_EQ(r2.status, 0);
}

// A megabyte is more than any program can be started with, so the run-time
// support of arithtest runs in a child of the test, its environment read
// through the platform layer like the real one.
const std::string& megabyte_value() {
    static const std::string value = patterned(std::size_t{1} << 20);
    return value;
}

const char* const* megabyte_environment() {
    static const std::string entry = "NO87= " + megabyte_value();
    static const char* const env[] = {"HOME=/", entry.c_str(), nullptr};
    return env;
}

[[noreturn]] void arithtest_with_megabyte_value() {
    static platform::host_calls calls = platform::host();
    calls.environment = megabyte_environment;
    platform::replace_calls(calls);
    start_run(arithtest_build, run_self_test);
}

TEST(No87Environment, AMegabyteValueIsWrittenWhole) {
    // A million writes of one byte each: under the sanitizers, on a loaded
    // machine, they take longer than the other cases are given.
    process_options options = with_timeout();
    options.timeout_seconds = 6 * case_timeout_seconds;
    const process_result r = test_support::run_in_child(arithtest_with_megabyte_value, options);
    expect_value_written(r, megabyte_value(), "megabyte value");
}

// ---- The console interrupt wherever a run waits --------------------------

// A run waits only where the host makes it: in a write that standard output
// cannot take yet, and in the pause's read of the reply. arithtest2's
// interrupt hook runs the termination sequence, which writes the line end
// still owed and ends the run; arithtest's hook hands the interrupt to the
// host's default, which ends the process by the signal.
struct waiting_run {
    const char* name;
    std::string path;
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string out;       // the whole output of the run, "PC =" line as "<PC>"
    bool runs_termination; // arithtest2
    int status;            // after the termination sequence
    // The write that begins the run's report, counted from 1 (0: none). The
    // report does not pass through the unit, so from there on the last
    // record's line end stays owed, and the run counts as failed.
    std::size_t report_from;
};

std::vector<std::string> script_args(const char* build, const std::vector<std::string>& lines) {
    std::vector<std::string> args{"--build", build};
    for (const std::string& line : lines) {
        args.push_back("-e");
        args.push_back(line);
    }
    return args;
}

std::vector<waiting_run> waiting_runs() {
    const std::vector<deliverable> d = deliverables();
    const std::string divide = test_support::report_text(" REAL divide by zero ", 2100);
    const std::string divide1 = test_support::report_text("REAL divide by zero ", 2100);
    return {
        {"arithtest2", d[1].path, {}, {}, d[1].out, true, 0, 0},
        {"arithtest", d[0].path, {}, {}, d[0].out, false, 0, 0},
        // Waiting while it writes the value of "NO87=", before any record.
        {"arithtest with NO87", d[0].path, {}, {"NO87=abc"}, "abc\r\n" + d[0].out, false, 0, 0},
        // The owed line end of the last record, written by the termination
        // sequence itself: interrupted there, the sequence finishes the run.
        {"arithtest2 script ending without stop",
         test_support::arithscript_path(),
         script_args("arithtest2", {"list \"a\""}),
         {},
         "a\r\n",
         true,
         0,
         0},
        {"arithtest script ending without stop",
         test_support::arithscript_path(),
         script_args("arithtest", {"list \"a\""}),
         {},
         "a\r\n",
         false,
         0,
         0},
        // The report does not pass through the unit: the last record's line
        // end stays owed until the termination sequence writes it.
        {"arithtest2 report",
         test_support::arithscript_path(),
         script_args("arithtest2", {"list \"a\"", "divide 1.0 0"}),
         {},
         "a" + divide + "\r\n",
         true,
         report_exit_status,
         2},
        {"arithtest report",
         test_support::arithscript_path(),
         script_args("arithtest", {"list \"a\"", "divide 1.0 0"}),
         {},
         "a" + divide1 + "\r\n",
         false,
         report_exit_status,
         2},
    };
}

// Whether the termination sequence owes a line end when write k (from 1) of
// `w`'s reference run was interrupted having taken nothing: the line end that
// write was making, or the last record's, which a report leaves owed.
bool owes_line_end(const waiting_run& w, const process_result& reference, std::size_t k) {
    const bool in_report = w.report_from != 0 && k >= w.report_from;
    return in_report || reference.writes[k - 1].compare(0, 2, "\r\n") == 0;
}

TEST(InterruptWhileWaiting, InEveryWriteOfTheRun) {
    for (const waiting_run& w : waiting_runs()) {
        process_options plain = with_timeout();
        plain.env = w.env;
        const process_result reference = run_process(w.path, w.args, plain);
        ASSERT_EQ(shown(test_support::with_pc_placeholder(reference.out)), shown(w.out)) << w.name;
        ASSERT_EQ(reference.status, w.status) << w.name;
        for (std::size_t k = 1; k <= reference.writes.size(); ++k) {
            process_options options = plain;
            options.stdout_pipe_room = joined(reference.writes, k - 1).size();
            options.blocked_action = when_blocked::interrupt;
            const process_result r = run_process(w.path, w.args, options);
            ASSERT_TRUE(r.blocked) << w.name << " write " << k;
            std::string expected = joined(reference.writes, k - 1);
            if (!w.runs_termination) {
                EXPECT_EQ(r.signal, SIGINT) << w.name << " write " << k;
                EXPECT_EQ(shown(r.out), shown(expected)) << w.name << " write " << k;
                continue;
            }
            // The interrupted write took nothing; the line end it was making
            // is still owed and the termination sequence writes it.
            if (owes_line_end(w, reference, k)) {
                expected += "\r\n";
            }
            const bool in_report = w.report_from != 0 && k >= w.report_from;
            EXPECT_EQ(shown(r.out), shown(expected)) << w.name << " write " << k;
            EXPECT_EQ(r.signal, 0) << w.name << " write " << k;
            EXPECT_EQ(r.status, in_report ? report_exit_status : 0) << w.name << " write " << k;
        }
    }
}

// The output stays stalled after the interrupt: the termination sequence
// cannot write the line end it owes, and waits. A second interrupt then ends
// the process at once by the signal (a shell shows 130), with nothing more
// written. Where no line end is owed, the first interrupt ends the run and
// there is nothing to wait for.
TEST(InterruptWhileWaiting, ASecondOneEndsARunThatCannotWriteItsLastLineEnd) {
    for (const waiting_run& w : waiting_runs()) {
        if (!w.runs_termination) {
            continue;
        }
        process_options plain = with_timeout();
        plain.env = w.env;
        const process_result reference = run_process(w.path, w.args, plain);
        ASSERT_EQ(reference.status, w.status) << w.name;
        for (std::size_t k = 1; k <= reference.writes.size(); ++k) {
            process_options options = plain;
            options.stdout_pipe_room = joined(reference.writes, k - 1).size();
            options.blocked_action = when_blocked::interrupt_twice;
            const process_result r = run_process(w.path, w.args, options);
            ASSERT_TRUE(r.blocked) << w.name << " write " << k;
            const bool owed = owes_line_end(w, reference, k);
            EXPECT_EQ(r.blocked_again, owed) << w.name << " write " << k;
            EXPECT_EQ(shown(r.out), shown(joined(reference.writes, k - 1)))
                << w.name << " write " << k;
            if (owed) {
                EXPECT_EQ(r.signal, SIGINT) << w.name << " write " << k;
            } else {
                EXPECT_EQ(r.signal, 0) << w.name << " write " << k;
                EXPECT_EQ(r.status, 0) << w.name << " write " << k;
            }
        }
    }
}

// Ctrl-C while the pause waits for its reply. The prompt's line end went
// out before the reply was awaited, and nothing is owed: arithtest2 ends the
// run through the termination sequence, which writes nothing more, and
// arithtest ends by the signal. A run that the host started with the
// interrupt ignored, as it starts a background job, is not interrupted: the
// pause goes on to its reply (here the end of the input) and the run ends as
// usual.
TEST(InterruptWhileWaiting, InThePausesRead) {
    struct pause_case {
        const char* name;
        const char* build;
        std::vector<std::string> script;
        bool interrupt_ignored;
        std::string out;
        int signal;
        int status; // -1: ended by the signal
    };
    const std::string prompt = "Please press <return> to continue.";
    const std::string after_record = "a\r\nPause.\r\n" + prompt + "\r\n";
    const std::string with_text = "\r\nwait\r\n" + prompt + "\r\n";
    const pause_case cases[] = {
        {"Arithtest2AfterARecord",
         "arithtest2",
         {"list \"a\"", "pause"},
         false,
         after_record,
         0,
         0},
        {"ArithtestAfterARecord",
         "arithtest",
         {"list \"a\"", "pause"},
         false,
         after_record,
         SIGINT,
         -1},
        {"Arithtest2WithItsText", "arithtest2", {"pause \"wait\""}, false, with_text, 0, 0},
        {"ArithtestWithItsText", "arithtest", {"pause \"wait\""}, false, with_text, SIGINT, -1},
        {"Arithtest2Ignored", "arithtest2", {"pause \"wait\""}, true, with_text, 0, 0},
        {"ArithtestIgnored", "arithtest", {"pause \"wait\""}, true, with_text, 0, 0},
    };
    for (const pause_case& c : cases) {
        process_options options = with_timeout();
        options.keep_input_open = true;
        options.interrupt_when = prompt;
        options.interrupt_ignored = c.interrupt_ignored;
        const process_result r = test_support::run_script(c.build, c.script, {}, options);
        EXPECT_EQ(shown(r.out), shown(c.out)) << c.name;
        EXPECT_EQ(r.signal, c.signal) << c.name;
        EXPECT_EQ(r.status, c.status) << c.name;
    }
}

} // namespace
} // namespace arith
