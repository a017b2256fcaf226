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

// Each row is the whole argument list of one run. A refusal is status 2, a message on standard
// error and nothing on standard output. The last row shows why the empty output matters: its first
// statement, stop, is well formed and would print its line, so an empty output means the error in
// the second statement was found before the first one ran. Only the presence of a message is
// checked here; the next test pins the wording.
TEST(DriverCommandLine, RefusesBadArgumentsAndMalformedLinesBeforeTheRun) {
    // Some rows sit just past a limit: the write number 0 where counting starts at 1, the divisor
    // 2147483648 where an Integer ends at 2147483647, and the limit 40000 where format takes at
    // most 32767. A new row must be wrong in one respect only, or it can pass for the wrong
    // reason.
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
        // The arguments joined with blanks label a failure; for the first row, which has none, the
        // label is empty.
        std::string joined;
        for (const std::string& a : args) {
            joined += a + " ";
        }
        EXPECT_EQ(r.status, 2) << joined;
        EXPECT_EQ(r.out, "") << joined;
        EXPECT_NE(r.err, "") << joined;
    }
}

// The usage text is compared byte for byte in two places: as the end of standard error when the
// command line itself is refused, and as the start of the output of --help. It is a plain pointer,
// so the tables below wrap the literal before it in std::string to make the + a concatenation.
constexpr const char* usage_lines =
    "usage: arithscript [--build arithtest|arithtest2] [--fail-unit-creation]\n"
    "                   [--fail-write K ERR] (FILE | - | -e STATEMENT...)\n"
    "       arithscript --engine-check [COUNT] [--seed S] [OPTION]...\n"
    "       arithscript --help | --version\n";

// One run and its message. The message is compared whole, so a changed blank or line end in the
// driver fails the row.
struct refusal_case {
    std::vector<std::string> args;
    std::string err; // the whole of standard error
};

TEST(DriverCommandLine, ARefusalNamesWhatItFoundAndWhatWasExpected) {
    // The hint that ends each message about a missing or malformed Real. It is a std::string so
    // that a literal on its left or right can be joined to it with +.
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
        {{"-e", "list \"abc"},
         "arithscript: line 1: a text needs its closing quote, not \"\\\"abc\" and the end of "
         "the line\n"},
        {{"-e", "list \"a b"},
         "arithscript: line 1: a text needs its closing quote, not \"\\\"a b\" and the end of "
         "the line\n"},
        {{"-e", "list a\"b\""},
         "arithscript: line 1: a word holds no double quote, not \"a\\\"b\\\"\"\n"},
        {{"-e", "list \"a\"b c"},
         "arithscript: line 1: a text ends at a blank or the end of the line, not "
         "\"\\\"a\\\"b\"\n"},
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
        {{"--build=", "-e", "stop"},
         std::string("arithscript: --build takes arithtest or arithtest2, not \"\"\n") +
             usage_lines},
        {{"--help=all"},
         std::string("arithscript: --help takes no value, not \"--help=all\"\n") + usage_lines},
        {{"--fail-unit-creation=1", "-e", "stop"},
         std::string("arithscript: --fail-unit-creation takes no value, not "
                     "\"--fail-unit-creation=1\"\n") +
             usage_lines},
        {{"--buil", "arithtest", "-e", "stop"},
         std::string("arithscript: unknown option \"--buil\"\n") + usage_lines},
        {{"-x\x01"}, std::string("arithscript: unknown option \"-x\\x01\"\n") + usage_lines},
        {{"-e"}, std::string("arithscript: -e needs a value\n") + usage_lines},
        {{"--fail-write=3"},
         std::string("arithscript: --fail-write needs a value\n") + usage_lines},
        {{"a", "b"},
         std::string("arithscript: only one script file, not also \"b\"\n") + usage_lines},
        {{"-", "--", "-"},
         std::string("arithscript: only one script file, not also \"-\"\n") + usage_lines},
        {{}, std::string("arithscript: no script\n") + usage_lines},
    };
    for (const refusal_case& c : cases) {
        const process_result r = run_process(test_support::arithscript_path(), c.args);
        // The last argument labels a failure, as it usually holds the faulty statement. The row
        // without arguments needs its own label, because back() on an empty vector is undefined.
        const std::string shown_args = c.args.empty() ? "(none)" : c.args.back();
        EXPECT_EQ(r.err, c.err) << shown_args;
        EXPECT_EQ(r.status, 2) << shown_args;
        EXPECT_EQ(r.out, "") << shown_args;
    }
}

// Help that was asked for is a success: it goes to standard output with status 0, whereas the
// usage after a refusal goes to standard error with status 2.
TEST(DriverCommandLine, HelpNamesEveryStatementOptionAndExitStatus) {
    const process_result r = run_process(test_support::arithscript_path(), {"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // rfind with position 0 can match only at index 0, so this tests that the help begins with the
    // usage lines, without searching the rest.
    EXPECT_EQ(r.out.rfind(usage_lines, 0), 0U) << r.out;
    // Each entry starts with a line end and the indent, so it matches only at the start of a line
    // and not a mention inside a description. The blank at its end makes the match cover the whole
    // synopsis. The entry for status 0 includes the section's heading, which puts the entries for
    // 1, 2 and 254 after that heading, since the search only moves forward.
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
        "\n  --engine-check [COUNT] ",
        "\n  --seed S ",
        "\n  --threads N ",
        "\n  --operands ",
        "\n  --host-single ",
        "\n  --wrong-hardware OP[:FLAG] ",
        "\nExit status:\n  0 ",
        "\n  1 ",
        "\n  2 ",
        "\n  254 ",
    };
    std::size_t from = 0;
    for (const char* line : lines) {
        const std::size_t at = r.out.find(line, from);
        EXPECT_NE(at, std::string::npos) << "missing or out of order: " << line;
        // After a miss the search goes on from the last hit. Carrying npos forward instead would
        // make every later entry fail too and hide which one is missing.
        from = at == std::string::npos ? from : at;
    }
}

// The help's statement lines are those of its first section that begin with
// two blanks and a word; the word names the statement.
TEST(DriverCommandLine, HelpListsTheStatementsTheParserKnowsInItsOrder) {
    const process_result r = run_process(test_support::arithscript_path(), {"--help"});
    // The section runs from its heading to the first empty line. The search for its end starts one
    // past the line end that begin points at. If the heading is absent, begin + 1 wraps to 0,
    // which is still a valid start, and the assertion below then stops the test.
    const std::size_t begin = r.out.find("\nStatements, ");
    const std::size_t end = r.out.find("\n\n", begin + 1);
    ASSERT_NE(begin, std::string::npos) << r.out;
    ASSERT_NE(end, std::string::npos) << r.out;
    std::vector<std::string> listed;
    // Here and through the loop, at is the line end just before the line to be read. It starts on
    // the one that closes the heading and stops at end, the line end of the section's last line.
    std::size_t at = r.out.find('\n', begin + 1);
    while (at < end) {
        const std::size_t next = r.out.find('\n', at + 1);
        const std::string line = r.out.substr(at + 1, next - at - 1);
        // The size is tested first so that line[2] exists. A third blank marks a deeper indent,
        // such as the continuation of a description, and such a line names no statement.
        if (line.size() > 2 && line.compare(0, 2, "  ") == 0 && line[2] != ' ') {
            // For a line that begins "  fault STEP REAL", the blank after the word is at index 7,
            // so the length is 7 - 2 = 5 and the word is fault. Without such a blank, find gives
            // npos and substr stops at the end of the line.
            listed.push_back(line.substr(2, line.find(' ', 2) - 2));
        }
        at = next;
    }
    // The driver's statements, in the order its help and its parser give them.
    const std::vector<std::string> words = {"selftest", "fault",  "list",      "format",
                                            "stop",     "pause",  "compare",   "multiply",
                                            "add",      "divide", "guard-poke"};
    // The help and the parser are both held to the list written out above, not only to each other,
    // so a statement dropped from both at once is still noticed. A new statement must be added to
    // that list as well.
    EXPECT_EQ(listed, words);
    EXPECT_EQ(script::statement_words(), words);
    // Each line gives the statement's synopsis as the parser's table has it.
    std::size_t from = begin;
    for (const std::string& synopsis : script::statement_synopses()) {
        const std::size_t line = r.out.find("\n  " + synopsis + " ", from);
        // A synopsis that is not found gives npos, the largest size_t, so this one comparison
        // fails both for a missing line and for one beyond the section.
        EXPECT_LT(line, end) << "missing or out of order: " << synopsis;
        from = line == std::string::npos ? from : line + 1;
    }
    // Each word begins a statement of its own: none is refused as unknown.
    for (const std::string& word : words) {
        std::vector<script::statement> parsed;
        // The word is parsed with no operands, so statements that need some, such as fault, are
        // refused for that reason. This is allowed: the result is dropped on purpose, and only the
        // message for an unknown statement fails the check.
        script::parse_error error{};
        (void)script::parse_line(word, 1, parsed, error);
        EXPECT_EQ(error.message.rfind("a statement is one of ", 0), std::string::npos) << word;
    }
}

// Every line of the help and of the usage a refusal repeats fits a terminal
// of 80 columns; the help names the variable the run reads and the status a
// shell shows for Ctrl-C.
TEST(DriverCommandLine, HelpFitsEightyColumnsAndNamesNo87AndCtrlC) {
    const process_result help = run_process(test_support::arithscript_path(), {"--help"});
    // A run without arguments is refused for want of a script, which is the shortest way to get
    // the usage on standard error.
    const process_result refusal = run_process(test_support::arithscript_path(), {});
    for (const std::string& text : {help.out, refusal.err}) {
        std::size_t begin = 0;
        while (begin < text.size()) {
            const std::size_t end = text.find('\n', begin);
            // This must be an assertion that ends the test. With a last line that has no line end,
            // end would be npos, begin = end + 1 would wrap to 0, and the loop would start over
            // for ever.
            ASSERT_NE(end, std::string::npos) << "no line end after " << text.substr(begin);
            // The length leaves out the line end, so a line of exactly 80 bytes passes.
            EXPECT_LE(end - begin, 80U) << text.substr(begin, end - begin);
            begin = end + 1;
        }
    }
    EXPECT_NE(help.out.find("\nEnvironment:\n  NO87 "), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("\n  130  what a shell shows for a run ended by the signal of Ctrl-C"),
              std::string::npos)
        << help.out;
}

// An option's value in the same argument (--build=arithtest2, -estop) or in
// the next one: the same run.
TEST(DriverCommandLine, AValueJoinedToItsOptionOrApart) {
    // The field out is the expected start of the output. It proves that the option took effect,
    // since two runs that fail in the same way would also agree with each other. The two builds
    // differ by one blank: arithtest2 writes eight before 4.5000000 and arithtest nine, so neither
    // row passes with the other build's output. In the last row only the first value of
    // --fail-write is joined; its second, short, remains an argument of its own.
    const struct {
        std::vector<std::string> joined;
        std::vector<std::string> apart;
        std::string out;
    } cases[] = {
        {{"--build=arithtest2", "-elist real4 4.5"},
         {"--build", "arithtest2", "-e", "list real4 4.5"},
         "        4.5000000"},
        {{"--build=arithtest", "-elist real4 4.5"},
         {"--build", "arithtest", "-e", "list real4 4.5"},
         "         4.5000000"},
        {{"--fail-write=1", "short", "-eselftest"},
         {"--fail-write", "1", "short", "-e", "selftest"},
         "   4.50\r\n? Error: Device full error in file USER\r\n"},
    };
    for (const auto& c : cases) {
        const process_result joined = run_process(test_support::arithscript_path(), c.joined);
        const process_result apart = run_process(test_support::arithscript_path(), c.apart);
        // Only a prefix is compared with the table; the rest of the output, the messages and the
        // status need only be the same in both forms. Output shorter than the prefix fails here,
        // as substr then returns less.
        EXPECT_EQ(joined.out.substr(0, c.out.size()), c.out) << c.joined[0];
        EXPECT_EQ(joined.out, apart.out) << c.joined[0];
        EXPECT_EQ(joined.err, apart.err) << c.joined[0];
        EXPECT_EQ(joined.status, apart.status) << c.joined[0];
    }
}

// Output of the driver's own that is lost makes the status say so: answers
// on standard error as the run's lost output (1, unless the run already
// ended worse), the help or version as a refusal (2).
TEST(DriverCommandLine, LostOutputIsNeverASuccess) {
    // Writes to /dev/full fail for want of space, and those to /dev/null succeed. The /dev/null
    // rows are the controls: the same compare and --help end with 0 there, so the other statuses
    // come from the lost output alone. The guard-poke row keeps its own 254 rather than dropping
    // to 1.
    const struct {
        const char* shell_line; // $0 is the driver
        int status;
    } cases[] = {
        {"exec \"$0\" -e 'compare 1 2' 2>/dev/full", 1},
        {"exec \"$0\" -e 'multiply 2 3' -e stop 2>/dev/full", 1},
        {"exec \"$0\" -e 'add 1 1' -e guard-poke 2>/dev/full", 254},
        {"exec \"$0\" -e 'compare 1 2' 2>/dev/null", 0},
        {"exec \"$0\" --help >/dev/full", 2},
        {"exec \"$0\" --version >/dev/full", 2},
        {"exec \"$0\" --help >/dev/null", 0},
    };
    for (const auto& c : cases) {
        // The argument after the -c string becomes $0 in the shell, so the driver's path needs no
        // quoting inside the line. The exec replaces the shell with the driver, so the status and
        // signal seen here are the driver's own.
        const process_result r =
            run_process("/bin/sh", {"-c", c.shell_line, test_support::arithscript_path()});
        EXPECT_EQ(r.status, c.status) << c.shell_line;
        EXPECT_EQ(r.signal, 0) << c.shell_line;
    }
}

// The README names the statements in its sentence "Statements: `...`, ...":
// the synopses of the parser's table, in its order.
TEST(DriverCommandLine, TheReadmeListsTheStatementsOfTheParser) {
    const std::optional<std::string> readme =
        test_support::file_bytes(std::string(ARITH_SOURCE_DIR) + "/README.md");
    ASSERT_TRUE(readme.has_value());
    const std::size_t begin = readme->find("Statements: `");
    ASSERT_NE(begin, std::string::npos);
    // The spans in backquotes up to the first full stop outside them.
    std::vector<std::string> listed;
    // True between an opening backquote and its closing one. The scan starts at the word
    // Statements, ahead of the first backquote, so it begins outside a span.
    bool inside = false;
    for (std::size_t i = begin; i < readme->size(); ++i) {
        const char c = (*readme)[i];
        if (c == '`') {
            inside = !inside;
            if (inside) {
                // A span gets its string when it opens, so back() is valid for every character
                // that follows inside it.
                listed.emplace_back();
            }
        } else if (inside) {
            // A span may be wrapped over two lines in the README; its line end then counts as the
            // blank it replaces. Full stops inside a span are kept as text, so the dots of an
            // ITEM... do not end the sentence.
            listed.back().push_back(c == '\n' ? ' ' : c);
        } else if (c == '.') {
            break;
        }
    }
    EXPECT_EQ(listed, script::statement_synopses());
}

// The version, then each build's arithmetic, as the configure step found
// the target: the x87 unit, or the software engine only.
TEST(DriverCommandLine, VersionIsTheProjectVersionAndNamesEachBuildsArithmetic) {
    const process_result r = run_process(test_support::arithscript_path(), {"--version"});
    // ARITH_X87_ENGINE picks the expected text when the test is compiled, so the test and the
    // driver must come from the same configuration. ARITH_VERSION has to be a string literal,
    // because it is joined to its neighbours as adjacent literals.
    EXPECT_EQ(r.out, ARITH_X87_ENGINE ? "arithscript " ARITH_VERSION "\n"
                                        "arithtest: x87 arithmetic, software with NO87\n"
                                        "arithtest2: x87 arithmetic\n"
                                      : "arithscript " ARITH_VERSION "\n"
                                        "arithtest: software arithmetic\n"
                                        "arithtest2: software arithmetic\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(DriverCommandLine, NamesTheMalformedLine) {
    const process_result r = run_process(test_support::arithscript_path(),
                                         {"-e", "list \"ok\"", "-e", "# note", "-e", "bad"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("line 3"), std::string::npos) << r.err;
}

// The comment holds an unclosed quote, which would be an error if comments were split into tokens.
// The list line ends in a carriage return and a line feed, and the stop is indented; neither
// changes the statement.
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

// A script with one empty line is still a script and succeeds, unlike a command line with no
// script at all, which is refused with status 2.
TEST(DriverScript, AnEmptyScriptRunsStartUpAndTermination) {
    const process_result r = run_process(test_support::arithscript_path(), {"-e", ""});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 0);
}

// Adding 0 makes the driver answer with the operand's own bit pattern on standard error. For
// -2.5E1, which is -25 or -1.5625 times 2^4, the sign bit is 1, the exponent field 127 + 4 = 131
// and the fraction 0.5625, together 0xC1C80000.
TEST(DriverScript, RealsAsPatternsOrDecimalLiterals) {
    const process_result r = run_process(
        test_support::arithscript_path(),
        {"-e", "add 0x3F800000 0", "-e", "add 1e-45 0", "-e", "add -2.5E1 0", "-e", "add 0.1 0"});
    EXPECT_EQ(r.err, "0x3F800000\n0x00000001\n0xC1C80000\n0x3DCCCCCD\n");
}

// A literal is rounded to the nearest single, ties to even; below the
// smallest subnormal it becomes a subnormal or a zero of its sign, and from
// the midpoint between the largest single and 2^128 on it is refused.
TEST(DriverScript, DecimalLiteralsRoundToASingleOrAreRefused) {
    // The smallest subnormal is about 1.4013e-45 and half of it about 7.006e-46, so 7.1e-46 rounds
    // up to it and 7e-46 down to zero. 16777217 lies midway between 16777216 and 16777218 and goes
    // to the even pattern 0x4B800000, while 16777219, midway between 16777218 and 16777220, goes
    // up to 0x4B800002. The midpoint above the largest single is about 3.40282357e38, so
    // 3.40282356e38 is still accepted.
    const struct {
        const char* literal;
        const char* pattern;
    } accepted[] = {
        {"1e-45", "0x00000001"},
        {"7.1e-46", "0x00000001"},
        {"7e-46", "0x00000000"},
        {"1e-46", "0x00000000"},
        {"-1e-46", "0x80000000"},
        {"1e-999999999999", "0x00000000"},
        {"1.1754942e-38", "0x007FFFFF"},
        {"3.4028235e38", "0x7F7FFFFF"},
        {"3.40282356e38", "0x7F7FFFFF"},
        {"-3.40282356e38", "0xFF7FFFFF"},
        {".5", "0x3F000000"},
        {"5.", "0x40A00000"},
        {"+16777217", "0x4B800000"},
        {"16777219", "0x4B800002"},
    };
    for (const auto& c : accepted) {
        // The literal is multiplied by 1 rather than added to 0 because that keeps the sign of a
        // zero: -1e-46 has to show as 0x80000000, and -0 + 0 would give +0.
        const process_result r = run_process(test_support::arithscript_path(),
                                             {"-e", std::string("multiply ") + c.literal + " 1"});
        EXPECT_EQ(r.err, std::string(c.pattern) + "\n") << c.literal;
        EXPECT_EQ(r.status, 0) << c.literal;
    }
    // A one and 399 zeros: 400 bytes, of which a message quotes the first 40 and then gives the
    // full count.
    const std::string four_hundred_digits = "1" + std::string(399, '0');
    // The messages below are put together from these parts. A well-formed literal that is too
    // large gets beyond, the literal in quotes and infinity; a token that is no Real at all gets
    // no_real at its end.
    const std::string beyond = "arithscript: line 1: a decimal literal must round to a finite "
                               "single (at most 3.4028235e38 in magnitude), not ";
    const std::string infinity = " (an infinity is 0x7F800000 or 0xFF800000)\n";
    const std::string no_real = " (0x and eight hexadecimal digits, or a decimal literal)\n";
    // The words inf and nan, the form 0x1p3 and a leading form feed are all taken by the C
    // library's strtod, but the driver refuses them, so its own check of the syntax has to come
    // before any such conversion. The form feed does not separate tokens either: it stays in the
    // word and is quoted as \x0C. The wording also depends on the position, as multiply inf 1
    // lacks two Reals and add 1 infinity only the second.
    const struct {
        std::string line;
        std::string err;
    } refused[] = {
        {"multiply 1e99 1", beyond + "\"1e99\"" + infinity},
        {"multiply 1 1e999999999999", beyond + "\"1e999999999999\"" + infinity},
        {"add 3.4028236e38 0", beyond + "\"3.4028236e38\"" + infinity},
        {"compare 0 -3.5e38", beyond + "\"-3.5e38\"" + infinity},
        {"list real4 " + four_hundred_digits,
         beyond + "\"" + four_hundred_digits.substr(0, 40) + "\"... (400 bytes)" + infinity},
        {"fault sum 1e39", beyond + "\"1e39\"" + infinity},
        {"divide 1e40 2", beyond + "\"1e40\"" + infinity},
        {"multiply inf 1", "arithscript: line 1: multiply takes two Reals, not \"inf\"" + no_real},
        {"add 1 infinity",
         "arithscript: line 1: add takes a second Real, not \"infinity\"" + no_real},
        {"list real4 nan", "arithscript: line 1: real4 takes a Real, not \"nan\"" + no_real},
        {"list real4 -INF", "arithscript: line 1: real4 takes a Real, not \"-INF\"" + no_real},
        {"list real4 0x1p3", "arithscript: line 1: real4 takes a Real, not \"0x1p3\"" + no_real},
        {"list real4 1e", "arithscript: line 1: real4 takes a Real, not \"1e\"" + no_real},
        {"list real4 .", "arithscript: line 1: real4 takes a Real, not \".\"" + no_real},
        {"list real4 1.2.3", "arithscript: line 1: real4 takes a Real, not \"1.2.3\"" + no_real},
        {"list real4 \f1", "arithscript: line 1: real4 takes a Real, not \"\\x0C1\"" + no_real},
    };
    for (const auto& c : refused) {
        const process_result r = run_process(test_support::arithscript_path(), {"-e", c.line});
        EXPECT_EQ(r.err, c.err) << c.line;
        EXPECT_EQ(r.status, 2) << c.line;
        EXPECT_EQ(r.out, "") << c.line;
    }
}

// A directory of its own for the files of one test, removed with them.
class DriverInput : public ::testing::Test {
  protected:
    // A fatal failure here keeps googletest from running the test's body, so the tests may rely on
    // the directory and on dir_.
    void SetUp() override {
        ASSERT_TRUE(scratch_.made()) << scratch_.failure();
        dir_ = scratch_.path();
    }
    // Gives a name inside the directory and creates nothing there; the FIFO test depends on this,
    // since mkfifo fails on a name that exists.
    std::string path(const std::string& name) const { return scratch_.file(name); }
    // Writes the file and returns its path for use as an argument. The check is an EXPECT because
    // an ASSERT cannot be used in a function that returns a value; after a failed write the test
    // therefore goes on with the path.
    std::string file_with(const std::string& name, const std::string& bytes) const {
        const std::string p = path(name);
        EXPECT_TRUE(test_support::write_file(p, bytes)) << p;
        return p;
    }
    // googletest builds a new fixture object for each test, so no two tests share a directory.
    test_support::scratch_directory scratch_{"arithscript-input"};
    std::string dir_;
};

TEST_F(DriverInput, AScriptThatCannotBeReadIsNamedWithTheReason) {
    const std::string plain = file_with("plain", "stop\n");
    // The directory has a message of its own, while the other two end in the system's text for the
    // error. In the last row a plain file stands where the path needs a directory, which is a
    // different error from an absent file.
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
    // Permission bits do not stop root from reading, so the refusal could not be seen.
    if (geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    const std::string locked = file_with("locked", "stop\n");
    // The mode is cleared only after the file has been written. Removing the file later needs
    // rights on its directory, not on the file.
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    const process_result r = run_process(test_support::arithscript_path(), {locked});
    EXPECT_EQ(r.err, "arithscript: cannot open " + locked + ": Permission denied\n");
    EXPECT_EQ(r.status, 2);
}

// The driver's read meets the end of the file with no byte before it. That counts as an empty
// script, with status 0 and no output, not as an error in reading.
TEST_F(DriverInput, AFifoWhoseWriterClosesWithoutWritingIsAnEmptyScript) {
    const std::string fifo = path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The writer comes only once the driver waits at the reading end, and
    // leaves at once.
    std::thread writer([&fifo] {
        // The deadline bounds the wait if the driver never opens the FIFO, so that the join below
        // can return.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            // With O_NONBLOCK, opening a FIFO for writing fails while nobody has it open for
            // reading, so success means that the driver is there. Without the flag the call would
            // block, and the deadline would have no effect. O_CLOEXEC keeps the descriptor from
            // passing into a program started meanwhile, which would hold the writing end open.
            const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                close(fd);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const process_result r = run_process(test_support::arithscript_path(), {fifo});
    // The join has to come before any return: destroying a thread that is still joinable ends the
    // process, and the thread uses fifo by reference. This is why no ASSERT stands between the
    // thread's start and this line.
    writer.join();
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 0);
}

// "-" is standard input, as a file name, and "--" makes what follows a file
// name even when it begins with "-".
TEST_F(DriverInput, StandardInputAndTheEndOfTheOptions) {
    const std::string script = file_with("script", "list \"file\"\nstop\n");
    test_support::process_options piped;
    piped.input = "list \"piped\"\nstop\n";
    // After "--" the word "-" still means standard input, as the second row shows, but -e and
    // --help become file names and fail as files that do not exist. The rows with empty options
    // pass no input.
    const struct {
        std::vector<std::string> args;
        test_support::process_options options;
        std::string out;
        std::string err;
        int status;
    } cases[] = {
        {{"-"}, piped, "piped\r\nStop - Program terminated.\r\n", "", 0},
        {{"--build", "arithtest2", "--", "-"},
         piped,
         "piped\r\nStop - Program terminated.\r\n",
         "",
         0},
        {{"--", script}, {}, "file\r\nStop - Program terminated.\r\n", "", 0},
        {{"--", "-e"}, {}, "", "arithscript: cannot open -e: No such file or directory\n", 2},
        {{"--", "--help"},
         {},
         "",
         "arithscript: cannot open --help: No such file or directory\n",
         2},
    };
    for (const auto& c : cases) {
        const process_result r = run_process(test_support::arithscript_path(), c.args, c.options);
        EXPECT_EQ(r.out, c.out) << c.args.back();
        EXPECT_EQ(r.err, c.err) << c.args.back();
        EXPECT_EQ(r.status, c.status) << c.args.back();
    }
}

// The script is read into the heap: the driver runs one on a stack of 72
// KiB, from a file or from standard input.
TEST_F(DriverInput, ASmallStackReadsAndRunsAScript) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's own frames need more stack";
#else
    // The script gives output on both streams: the list and stop lines on standard output and the
    // sum 3, as 0x40400000, on standard error. Both are checked, so a run cut short by the small
    // stack is noticed.
    const std::string script = file_with("script", "list real4 4.5\nadd 1 2\nstop\n");
    // Each source is shell text, not a path: the first names the script as an argument, the second
    // passes "-" and redirects the file to standard input.
    for (const char* source : {"\"$1\"", "- <\"$1\""}) {
        // ulimit -s counts in KiB, and the limit carries over the exec to the driver. The && keeps
        // the driver from running with the normal stack if the shell cannot set the limit.
        const std::string line = std::string("ulimit -s 72 && exec \"$0\" ") + source;
        const process_result r =
            run_process("/bin/sh", {"-c", line, test_support::arithscript_path(), script});
        EXPECT_EQ(r.out, "         4.5000000\r\nStop - Program terminated.\r\n") << source;
        EXPECT_EQ(r.err, "0x40400000\n") << source;
        EXPECT_EQ(r.status, 0) << source;
        EXPECT_EQ(r.signal, 0) << source;
    }
#endif
}

// A refusal quotes the first bytes of a token, however long: a script of
// sixteen megabytes of NUL bytes gives a message of one short line.
TEST_F(DriverInput, ARefusalQuotesABoundedPartOfTheToken) {
    const std::string big = file_with("nul", std::string(16 << 20, '\0'));
    // Forty quoted bytes, each written as the four characters \x00: the bound counts bytes of the
    // token and not characters of the message.
    const std::string forty_nuls = [] {
        std::string s;
        for (int i = 0; i < 40; ++i) {
            s += "\\x00";
        }
        return s;
    }();
    const process_result r = run_process(test_support::arithscript_path(), {big});
    EXPECT_EQ(r.err, "arithscript: line 1: a statement is one of selftest, fault, list, format, "
                     "stop, pause, compare, multiply, add, divide or guard-poke, not \"" +
                         forty_nuls + "\"... (16777216 bytes)\n");
    EXPECT_EQ(r.status, 2);
    // The token is the opening quote, 100 letters, the closing quote and the x, 103 bytes in all.
    // The first 40 are the quote, shown as \", and 39 letters.
    const process_result text = run_process(test_support::arithscript_path(),
                                            {"-e", "list \"" + std::string(100, 'a') + "\"x"});
    EXPECT_EQ(text.err, "arithscript: line 1: a text ends at a blank or the end of the line, not "
                        "\"\\\"" +
                            std::string(39, 'a') + "\"... (103 bytes)\n");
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
    // The output goes to a file, which is read back and compared once the run has ended.
    options.stdout_path = path("out");
    // A million statements take most of a minute under the sanitizers on a
    // machine of two busy cores.
    options.timeout_seconds = 240;
    const process_result r = run_process(test_support::arithscript_path(), {file}, options);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    // One record a line; the last one's line end is written when the unit closes.
    std::string expected;
    // Nine blanks, nine characters of number and two bytes of line end make 20 bytes a record, so
    // the file must hold exactly 20000000 bytes.
    for (std::size_t i = 0; i < count; ++i) {
        expected += "         4.5000000\r\n";
    }
    const std::optional<std::string> written = test_support::file_bytes(*options.stdout_path);
    ASSERT_TRUE(written.has_value()) << *options.stdout_path;
    EXPECT_EQ(written->size(), expected.size());
    // Compared as a truth value, because EXPECT_EQ would print both strings of twenty megabytes on
    // a failure. The sizes above give the first hint of what went wrong.
    EXPECT_TRUE(*written == expected);
}

TEST_F(DriverInput, NulBytesAreTextInATextAndRefusedInAWord) {
    using namespace std::string_literals;
    // The s suffix takes the length from the literal. Without it the string would end at the first
    // NUL, and the file would hold only the start of the statement.
    const process_result text = run_process(test_support::arithscript_path(),
                                            {file_with("text", "list \"a\0b\"\nstop\n"s)});
    EXPECT_EQ(text.out, "a\0b\r\nStop - Program terminated.\r\n"s);
    EXPECT_EQ(text.status, 0);
    // Outside quotes the NUL becomes part of the word, so the driver sees five bytes that match no
    // statement instead of the word stop.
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
    // The file is created empty first, because resize_file changes only a file that exists.
    ASSERT_TRUE(test_support::write_file(big, "")) << big;
    // A gigabyte of NUL bytes, on no disk space.
    std::error_code error;
    // 1UL << 30 is 1073741824 bytes, four times the limit of 262144 KiB set below, so the script
    // cannot fit into memory whatever else the driver uses. The overload with an error code
    // reports a failure without throwing.
    std::filesystem::resize_file(big, 1UL << 30, error);
    ASSERT_FALSE(error) << error.message();
    const process_result r = run_process("/bin/sh", {"-c", "ulimit -v 262144 && exec \"$0\" \"$1\"",
                                                     test_support::arithscript_path(), big});
    EXPECT_EQ(r.err, "arithscript: not enough memory for the script\n");
    EXPECT_EQ(r.status, 2);
    // An exception that nobody caught would end the process by a signal; signal 0 together with
    // status 2 shows that it was turned into a normal refusal.
    EXPECT_EQ(r.signal, 0);
#endif
}

} // namespace
} // namespace arith
