// The installation: the three programs, their manual pages, and the bytes of
// a correct run that turn a run into pass or fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "support/files.hpp"
#include "support/process.hpp"
#include "support/scratch_directory.hpp"
#include "tools/script.hpp"

namespace arith {
namespace {

using test_support::file_bytes;
using test_support::process_options;
using test_support::process_result;
using test_support::run_process;

bool is_executable_file(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

class Installed : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(scratch_.made()) << scratch_.failure();
        prefix_ = scratch_.path();
        process_options options;
        options.env = {"PATH=/usr/bin:/bin"};
        const process_result r = run_process(
            ARITH_CMAKE_COMMAND, {"--install", ARITH_BUILD_DIR, "--prefix", prefix_}, options);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
    }
    std::string bin(const std::string& name) const {
        return prefix_ + "/" ARITH_INSTALL_BINDIR "/" + name;
    }
    std::string page(const std::string& name) const {
        return prefix_ + "/" ARITH_INSTALL_MANDIR "/man1/" + name;
    }
    std::string data(const std::string& name) const {
        return prefix_ + "/" ARITH_INSTALL_DATADIR "/arithtest/" + name;
    }
    process_result rendered(const char* name, bool warnings) const;
    void check_verdict_lines() const;
    void check_examples() const;
    void check_pages() const;
    test_support::scratch_directory scratch_{"arithtest-install"};
    std::string prefix_;
};

// The lines of a rendered page.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t end = std::min(text.find('\n', begin), text.size());
        lines.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return lines;
}

std::size_t indent_of(const std::string& line) {
    return std::min(line.find_first_not_of(' '), line.size());
}

// The section of a rendered page under `heading`: its lines, up to the next
// heading at the left margin.
std::vector<std::string> section_of(const std::string& page, const std::string& heading) {
    std::vector<std::string> section;
    bool inside = false;
    for (const std::string& line : lines_of(page)) {
        if (!line.empty() && line[0] != ' ') {
            inside = line == heading;
        } else if (inside) {
            section.push_back(line);
        }
    }
    return section;
}

// An unstripped program holds the names of its symbol table and its debug
// sections among the names of its sections.
bool holds_symbols_or_debug_information(const std::string& bytes) {
    return bytes.find(std::string(".symtab\0", 8)) != std::string::npos ||
           bytes.find(".debug_info") != std::string::npos;
}

// One installation serves every check: installs into different prefixes at
// once would still share the build's record of installed files.
TEST_F(Installed, ProgramsPagesAndTheBytesOfACorrectRun) {
    SCOPED_TRACE("the programs");
    const struct {
        const char* name;
        std::string built;
    } programs[] = {{"arithtest", test_support::arithtest_path()},
                    {"arithtest2", test_support::arithtest2_path()},
                    {"arithscript", test_support::arithscript_path()}};
    for (const auto& p : programs) {
        EXPECT_TRUE(is_executable_file(bin(p.name))) << bin(p.name);
        // Stripped: what the build keeps for debugging is not installed.
        const std::optional<std::string> installed = file_bytes(bin(p.name));
        const std::optional<std::string> built = file_bytes(p.built);
        ASSERT_TRUE(installed.has_value() && built.has_value()) << p.name;
        EXPECT_FALSE(holds_symbols_or_debug_information(*installed)) << p.name;
        EXPECT_LT(installed->size(), built->size()) << p.name;
    }
    EXPECT_EQ(run_process(bin("arithscript"), {"--version"}).out,
              run_process(test_support::arithscript_path(), {"--version"}).out);
    EXPECT_EQ(run_process(bin("arithscript"), {"--version"})
                  .out.rfind("arithscript " ARITH_VERSION "\n", 0),
              0u);
    check_pages();
    check_verdict_lines();
    check_examples();
}

// The page as `man` renders it for a terminal of 80 columns.
process_result Installed::rendered(const char* name, bool warnings) const {
    process_options options;
    options.env = {"PATH=/usr/bin:/bin", "MANWIDTH=80", "LC_ALL=C"};
    std::vector<std::string> args = {"-l", page(name)};
    if (warnings) {
        args.insert(args.begin(), "--warnings");
    }
    return run_process(ARITH_MAN_COMMAND, args, options);
}

// The lines of the page on pass or fail, as a shell runs them with this
// installation's programs first on the path: "pass" for a correct run of
// each program, nothing for any other bytes.
void Installed::check_verdict_lines() const {
    SCOPED_TRACE("the verdict lines of the page");
    const std::string page_text = rendered("arithtest.1", false).out;
    std::string script;
    bool in_block = false;
    for (const std::string& line : section_of(page_text, "DESCRIPTION")) {
        if (line.find("expected=") != std::string::npos) {
            in_block = true;
        }
        if (in_block && line.empty()) {
            break;
        }
        if (in_block) {
            script += line.substr(indent_of(line)) + "\n";
        }
    }
    std::string folder = data("");
    folder.pop_back();
    EXPECT_EQ(script.rfind("expected=" + folder + "\n", 0), 0U) << script;
    process_options options;
    options.env = {"PATH=" + prefix_ + "/" ARITH_INSTALL_BINDIR ":/usr/bin:/bin"};
    EXPECT_EQ(run_process("/bin/sh", {"-c", script}, options).out, "pass\npass\n") << script;
    // A run that writes other bytes: the value of NO87 comes first.
    options.env.push_back("NO87=abc");
    EXPECT_EQ(run_process("/bin/sh", {"-c", script}, options).out, "pass\n") << script;
}

// `text` with the depth words of every report's "PC =" line as "####".
std::string without_depths(const std::string& text) {
    static const std::regex depths("(, FP =) [0-9A-F]{4}(, SP =) [0-9A-F]{4}");
    return std::regex_replace(text, depths, "$1 ####$2 ####");
}

// Each command of a page's examples ("$ " and the command) writes the lines
// that follow it (console records end with CR LF, answers with LF alone).
void Installed::check_examples() const {
    struct example {
        std::string command;
        std::string out;
    };
    const struct {
        const char* page;
        std::size_t count;
    } pages[] = {{"arithtest.1", 4}, {"arithscript.1", 4}};
    for (const auto& p : pages) {
        SCOPED_TRACE(std::string("the examples of ") + p.page);
        std::vector<example> examples;
        std::size_t indent = 0;
        for (const std::string& line : section_of(rendered(p.page, false).out, "EXAMPLES")) {
            if (line.compare(indent_of(line), 2, "$ ") == 0) {
                indent = indent_of(line);
                examples.push_back({line.substr(indent + 2), ""});
            } else if (line.empty()) {
                indent = 0;
            } else if (indent > 0 && !examples.empty()) {
                examples.back().out += line.substr(std::min(indent, line.size())) + "\n";
            }
        }
        EXPECT_EQ(examples.size(), p.count);
        process_options options;
        options.env = {"PATH=" + prefix_ + "/" ARITH_INSTALL_BINDIR ":/usr/bin:/bin"};
        for (const example& e : examples) {
            const process_result r = run_process("/bin/sh", {"-c", e.command}, options);
            std::string out;
            for (std::size_t i = 0; i < r.out.size(); ++i) {
                if (r.out.compare(i, 2, "\r\n") != 0) {
                    out.push_back(r.out[i]);
                }
            }
            // The report's two stack depths follow the compiler that built
            // the program, so the page's figures hold for one build only.
            EXPECT_EQ(without_depths(out), without_depths(e.out)) << e.command;
            EXPECT_EQ(r.err, "") << e.command;
        }
    }
}

// Each page renders without a warning from man or the formatter, and every
// line fits a terminal of 80 columns; the FILES section names the files of
// this installation.
void Installed::check_pages() const {
    SCOPED_TRACE("the manual pages");
    for (const char* name : {"arithtest.1", "arithtest2.1", "arithscript.1"}) {
        const process_result r = rendered(name, true);
        EXPECT_EQ(r.status, 0) << name;
        EXPECT_EQ(r.err, "") << name;
        EXPECT_NE(r.out.find("EXIT STATUS"), std::string::npos) << name;
        for (const std::string& line : lines_of(r.out)) {
            EXPECT_LE(line.size(), 80U) << name << ": " << line;
        }
    }
    const std::vector<std::string> files = section_of(rendered("arithtest.1", false).out, "FILES");
    ASSERT_GE(files.size(), 2U);
    EXPECT_EQ(files[0], "       " + data("arithtest.expected"));
    EXPECT_EQ(files[1], "       " + data("arithtest2.expected"));
    // The page of the driver gives every statement of the parser's table, in
    // its order, in the section STATEMENTS.
    const process_result r = rendered("arithscript.1", false);
    const std::size_t section = r.out.find("\nSTATEMENTS\n");
    const std::size_t next = r.out.find("\nVALUES\n");
    ASSERT_NE(section, std::string::npos) << r.out;
    std::size_t from = section;
    for (const std::string& statement : script::statement_synopses()) {
        const std::size_t at = r.out.find("\n       " + statement + "\n", from);
        EXPECT_LT(at, next) << "missing or out of order: " << statement;
        from = at == std::string::npos ? from : at + 1;
    }
    EXPECT_NE(r.out.find("\n       --fail-write K ERR\n"), std::string::npos);
    EXPECT_NE(r.out.find("\n       --engine-check [COUNT]\n"), std::string::npos);
    EXPECT_NE(r.out.find("\n       --wrong-hardware OP[:FLAG]\n"), std::string::npos);
}

} // namespace
} // namespace arith
