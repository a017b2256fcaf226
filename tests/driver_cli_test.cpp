// The driver's command line and script: what it refuses before the run.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/files.hpp"
#include "support/process.hpp"
#include "support/scratch_directory.hpp"
#include "tools/script.hpp"

namespace arith {
namespace {

using test_support::process_result;
using test_support::run_process;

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
        const process_result r = run_process(test_support::arithscript_path(), args);
        std::string joined;
        for (const std::string& a : args) {
            joined += a + " ";
        }
        EXPECT_EQ(r.status, 2) << joined;
        EXPECT_EQ(r.out, "") << joined;
        EXPECT_NE(r.err, "") << joined;
    }
}

constexpr const char* usage_lines =
    "usage: arithscript [--build arithtest|arithtest2] [--fail-unit-creation]"
    " [--fail-write K ERR] (FILE | -e STATEMENT...)\n"
    "       arithscript --help | --version\n";

struct refusal_case {
    std::vector<std::string> args;
    std::string err; // the whole of standard error
};

TEST(DriverCommandLine, ARefusalNamesWhatItFoundAndWhatWasExpected) {
    const std::string real = " (0x and eight hexadecimal digits, or a decimal literal)";
    const std::string statement_names =
        "a statement is one of selftest, fault, list, format, stop, pause, compare, multiply, "
        "add, divide or guard-poke";
    const refusal_case cases[] = {
        {{"-e", "list real4 0x123"},
         "arithscript: line 1: real4 takes a Real, not \"0x123\"" + real + "\n"},
        {{"-e", "list \"a\"", "-e", "list real4"},
         "arithscript: line 2: real4 takes a Real, not the end of the line" + real + "\n"},
        {{"-e", "list real4 \"4.5\""},
         "arithscript: line 1: real4 takes a Real, not the text \"4.5\"" + real + "\n"},
        {{"-e", "list 12"},
         "arithscript: line 1: a list item is a text or real4 REAL, not \"12\"\n"},
        {{"-e", "format 40000 \"(f8.3)\""},
         "arithscript: line 1: format takes first its limit, an integer from -32768 to 32767, "
         "not \"40000\"\n"},
        {{"-e", "format 10 (f8.3)"},
         "arithscript: line 1: format takes after its limit the edit list, a text in double "
         "quotes, not \"(f8.3)\"\n"},
        {{"-e", "format 10 \"(f8.3)\" \"text\""},
         "arithscript: line 1: a format item after the edit list is real4 REAL, not the text "
         "\"text\"\n"},
        {{"-e", "format 10 \"(f8.3)\" real4 1x"},
         "arithscript: line 1: real4 takes a Real, not \"1x\"" + real + "\n"},
        {{"-e", "fault RESULT 1.0"},
         "arithscript: line 1: fault takes first a step, BERT, ALF, product, quotient or sum, "
         "not \"RESULT\"\n"},
        {{"-e", "fault sum"},
         "arithscript: line 1: fault takes after its step a Real, not the end of the line" + real +
             "\n"},
        {{"-e", "compare 1.0"},
         "arithscript: line 1: compare takes a second Real, not the end of the line" + real + "\n"},
        {{"-e", "add 1.0 2.0 3.0"},
         "arithscript: line 1: add takes two Reals, then nothing, not \"3.0\"\n"},
        {{"-e", "divide 1.0 2.5"},
         "arithscript: line 1: divide takes after its Real an Integer, not \"2.5\" (decimal "
         "digits from -2147483648 to 2147483647)\n"},
        {{"-e", "stop stop"},
         "arithscript: line 1: stop takes a text in double quotes or nothing, not \"stop\"\n"},
        {{"-e", "pause \"a\" \"b\""},
         "arithscript: line 1: pause takes at most one text, not the text \"b\"\n"},
        {{"-e", "selftest now"},
         "arithscript: line 1: selftest takes nothing after its name, not \"now\"\n"},
        {{"-e", "launch"}, "arithscript: line 1: " + statement_names + ", not \"launch\"\n"},
        {{"-e", "\"list\""},
         "arithscript: line 1: a line begins with the name of a statement, "
         "not the text \"list\"\n"},
        {{"-e", "list \"bad\\q\""},
         "arithscript: line 1: a text escapes only \\\", \\\\ and \\xHH, not \"\\q\"\n"},
        {{"-e", "list \"open"}, "arithscript: line 1: a text needs its closing quote\n"},
        {{"--build", "arithtest3", "-e", "stop"},
         std::string("arithscript: --build takes arithtest or arithtest2, not \"arithtest3\"\n") +
             usage_lines},
        {{"--fail-write", "0", "EIO", "-e", "stop"},
         std::string("arithscript: --fail-write takes first the number of a write, from 1, not "
                     "\"0\"\n") +
             usage_lines},
        {{"--fail-write", "1", "EFOO", "-e", "stop"},
         std::string("arithscript: --fail-write takes after the write's number short or one of "
                     "EPERM ENOENT EINTR EIO ENXIO EBADF EAGAIN ENOMEM EACCES EFAULT ENODEV "
                     "EINVAL ENFILE EMFILE EFBIG ENOSPC EROFS EPIPE EDQUOT EWOULDBLOCK ENOTDIR "
                     "ECONNRESET ENOTCONN, not \"EFOO\"\n") +
             usage_lines},
        {{}, std::string("arithscript: no script\n") + usage_lines},
    };
    for (const refusal_case& c : cases) {
        const process_result r = run_process(test_support::arithscript_path(), c.args);
        const std::string shown_args = c.args.empty() ? "(none)" : c.args.back();
        EXPECT_EQ(r.err, c.err) << shown_args;
        EXPECT_EQ(r.status, 2) << shown_args;
        EXPECT_EQ(r.out, "") << shown_args;
    }
}

TEST(DriverCommandLine, HelpNamesEveryStatementOptionAndExitStatus) {
    const process_result r = run_process(test_support::arithscript_path(), {"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind(usage_lines, 0), 0U) << r.out;
    const char* const lines[] = {
        "\n  selftest ",
        "\n  fault STEP REAL ",
        "\n  list ITEM... ",
        "\n  format LIMIT TEXT ITEM... ",
        "\n  stop [TEXT] ",
        "\n  pause [TEXT] ",
        "\n  compare REAL REAL ",
        "\n  multiply REAL REAL ",
        "\n  add REAL REAL ",
        "\n  divide REAL INTEGER ",
        "\n  guard-poke ",
        "\n  REAL ",
        "\n  INTEGER ",
        "\n  TEXT ",
        "\n  --build arithtest|arithtest2 ",
        "\n  --fail-unit-creation ",
        "\n  --fail-write K ERR ",
        "\n  -e STATEMENT ",
        "\n  FILE ",
        "\n  --help ",
        "\n  --version ",
        "\nExit status:\n  0 ",
        "\n  1 ",
        "\n  2 ",
        "\n  254 ",
    };
    std::size_t from = 0;
    for (const char* line : lines) {
        const std::size_t at = r.out.find(line, from);
        EXPECT_NE(at, std::string::npos) << "missing or out of order: " << line;
        from = at == std::string::npos ? from : at;
    }
}

// The help's statement lines are those of its first section that begin with
// two blanks and a word; the word names the statement.
TEST(DriverCommandLine, HelpListsTheStatementsTheParserKnowsInItsOrder) {
    const process_result r = run_process(test_support::arithscript_path(), {"--help"});
    const std::size_t begin = r.out.find("\nStatements, ");
    const std::size_t end = r.out.find("\n\n", begin + 1);
    ASSERT_NE(begin, std::string::npos) << r.out;
    ASSERT_NE(end, std::string::npos) << r.out;
    std::vector<std::string> listed;
    std::size_t at = r.out.find('\n', begin + 1);
    while (at < end) {
        const std::size_t next = r.out.find('\n', at + 1);
        const std::string line = r.out.substr(at + 1, next - at - 1);
        if (line.size() > 2 && line.compare(0, 2, "  ") == 0 && line[2] != ' ') {
            listed.push_back(line.substr(2, line.find(' ', 2) - 2));
        }
        at = next;
    }
    // The driver's statements, in the order its help and its parser give them.
    const std::vector<std::string> words = {"selftest", "fault",  "list",      "format",
                                            "stop",     "pause",  "compare",   "multiply",
                                            "add",      "divide", "guard-poke"};
    EXPECT_EQ(listed, words);
    EXPECT_EQ(script::statement_words(), words);
    // Each word begins a statement of its own: none is refused as unknown.
    for (const std::string& word : words) {
        std::vector<script::statement> parsed;
        script::parse_error error{};
        (void)script::parse_line(word, 1, parsed, error);
        EXPECT_EQ(error.message.rfind("a statement is one of ", 0), std::string::npos) << word;
    }
}

TEST(DriverCommandLine, VersionIsTheProjectVersion) {
    const process_result r = run_process(test_support::arithscript_path(), {"--version"});
    EXPECT_EQ(r.out, "arithscript " ARITH_VERSION "\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(DriverCommandLine, NamesTheMalformedLine) {
    const process_result r = run_process(test_support::arithscript_path(),
                                         {"-e", "list \"ok\"", "-e", "# note", "-e", "bad"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("line 3"), std::string::npos) << r.err;
}

TEST(DriverScript, ReadsAFileSkippingBlankAndCommentLines) {
    const test_support::scratch_directory dir("arithscript-test");
    ASSERT_TRUE(dir.made()) << dir.failure();
    const std::string path = dir.file("script");
    const std::string script =
        "# a comment \"unclosed\n\n   \nlist \"a\\\"b\\\\c\\x41\"\r\n  stop\n";
    ASSERT_TRUE(test_support::write_file(path, script)) << path;
    const process_result r = run_process(test_support::arithscript_path(), {path});
    EXPECT_EQ(r.out, "a\"b\\cA\r\nStop - Program terminated.\r\n");
    EXPECT_EQ(r.status, 0);
}

TEST(DriverScript, AnEmptyScriptRunsStartUpAndTermination) {
    const process_result r = run_process(test_support::arithscript_path(), {"-e", ""});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 0);
}

TEST(DriverScript, RealsAsPatternsOrDecimalLiterals) {
    const process_result r = run_process(
        test_support::arithscript_path(),
        {"-e", "add 0x3F800000 0", "-e", "add 1e-45 0", "-e", "add -2.5E1 0", "-e", "add 0.1 0"});
    EXPECT_EQ(r.err, "0x3F800000\n0x00000001\n0xC1C80000\n0x3DCCCCCD\n");
}

// A directory of its own for the files of one test, removed with them.
class DriverInput : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(scratch_.made()) << scratch_.failure();
        dir_ = scratch_.path();
    }
    std::string path(const std::string& name) const { return scratch_.file(name); }
    std::string file_with(const std::string& name, const std::string& bytes) const {
        const std::string p = path(name);
        EXPECT_TRUE(test_support::write_file(p, bytes)) << p;
        return p;
    }
    test_support::scratch_directory scratch_{"arithscript-input"};
    std::string dir_;
};

TEST_F(DriverInput, AScriptThatCannotBeReadIsNamedWithTheReason) {
    const std::string plain = file_with("plain", "stop\n");
    const struct {
        std::string file;
        std::string err;
    } cases[] = {
        {dir_, "arithscript: " + dir_ + " is a directory, not a script\n"},
        {dir_ + "/absent",
         "arithscript: cannot open " + dir_ + "/absent: No such file or directory\n"},
        {plain + "/below", "arithscript: cannot open " + plain + "/below: Not a directory\n"},
    };
    for (const auto& c : cases) {
        const process_result r = run_process(test_support::arithscript_path(), {c.file});
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.status, 2) << c.file;
        EXPECT_EQ(r.signal, 0) << c.file;
        EXPECT_EQ(r.out, "") << c.file;
    }
}

TEST_F(DriverInput, AFileWithoutReadPermission) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    const std::string locked = file_with("locked", "stop\n");
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    const process_result r = run_process(test_support::arithscript_path(), {locked});
    EXPECT_EQ(r.err, "arithscript: cannot open " + locked + ": Permission denied\n");
    EXPECT_EQ(r.status, 2);
}

TEST_F(DriverInput, AFifoWhoseWriterClosesWithoutWritingIsAnEmptyScript) {
    const std::string fifo = path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The writer comes only once the driver waits at the reading end, and
    // leaves at once.
    std::thread writer([&fifo] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                close(fd);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const process_result r = run_process(test_support::arithscript_path(), {fifo});
    writer.join();
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 0);
}

TEST_F(DriverInput, AMillionLines) {
    const std::string line = "list real4 4.5\n";
    const std::size_t count = 1000000;
    std::string script;
    script.reserve(line.size() * count);
    for (std::size_t i = 0; i < count; ++i) {
        script += line;
    }
    const std::string file = file_with("long", script);
    test_support::process_options options;
    options.stdout_path = path("out");
    const process_result r = run_process(test_support::arithscript_path(), {file}, options);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    // One record a line; the last one's line end is written when the unit closes.
    std::string expected;
    for (std::size_t i = 0; i < count; ++i) {
        expected += "         4.5000000\r\n";
    }
    const std::optional<std::string> written = test_support::file_bytes(*options.stdout_path);
    ASSERT_TRUE(written.has_value()) << *options.stdout_path;
    EXPECT_EQ(written->size(), expected.size());
    EXPECT_TRUE(*written == expected);
}

TEST_F(DriverInput, NulBytesAreTextInATextAndRefusedInAWord) {
    using namespace std::string_literals;
    const process_result text = run_process(test_support::arithscript_path(),
                                            {file_with("text", "list \"a\0b\"\nstop\n"s)});
    EXPECT_EQ(text.out, "a\0b\r\nStop - Program terminated.\r\n"s);
    EXPECT_EQ(text.status, 0);
    const process_result word =
        run_process(test_support::arithscript_path(), {file_with("word", "stop\0\n"s)});
    EXPECT_EQ(word.err, "arithscript: line 1: a statement is one of selftest, fault, list, "
                        "format, stop, pause, compare, multiply, add, divide or guard-poke, not "
                        "\"stop\\x00\"\n");
    EXPECT_EQ(word.status, 2);
    EXPECT_EQ(word.out, "");
}

// A script too large for the memory the driver may take: the allocation
// throws, and the exception becomes a message instead of a crash, in the
// build as linked (static, optimised across the link).
TEST_F(DriverInput, NoMemoryForTheScriptIsAMessage) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than the limit";
#else
    const std::string big = path("big");
    ASSERT_TRUE(test_support::write_file(big, "")) << big;
    // A gigabyte of NUL bytes, on no disk space.
    std::error_code error;
    std::filesystem::resize_file(big, 1UL << 30, error);
    ASSERT_FALSE(error) << error.message();
    const process_result r = run_process("/bin/sh", {"-c", "ulimit -v 262144 && exec \"$0\" \"$1\"",
                                                     test_support::arithscript_path(), big});
    EXPECT_EQ(r.err, "arithscript: not enough memory for the script\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.signal, 0);
#endif
}

} // namespace
} // namespace arith
