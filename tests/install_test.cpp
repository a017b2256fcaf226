// The installation: the three programs, their manual pages, and the bytes of
// a correct run that turn a run into pass or fail.
#include <gtest/gtest.h>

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
    void check_verdict_line() const;
    void check_pages() const;
    test_support::scratch_directory scratch_{"arithtest-install"};
    std::string prefix_;
};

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
        EXPECT_TRUE(file_bytes(bin(p.name)) == file_bytes(p.built)) << p.name;
    }
    check_verdict_line();
    check_pages();
}

// The line the README and the manual page give, with this installation's
// prefix: "pass" for a correct run, nothing for any other bytes.
void Installed::check_verdict_line() const {
    SCOPED_TRACE("the one-line verdict");
    for (const char* program : {"arithtest", "arithtest2"}) {
        const std::string line =
            std::string(program) + " | cmp -s - " + data(program) + ".expected && echo pass";
        process_options options;
        options.env = {"PATH=" + prefix_ + "/" ARITH_INSTALL_BINDIR ":/usr/bin:/bin"};
        EXPECT_EQ(run_process("/bin/sh", {"-c", line}, options).out, "pass\n") << line;
        // A run that writes other bytes: the value of NO87 comes first.
        options.env.push_back("NO87=abc");
        const process_result other = run_process("/bin/sh", {"-c", line}, options);
        EXPECT_EQ(other.out, std::string(program) == "arithtest" ? "" : "pass\n") << line;
    }
}

// Each page renders without a warning from man or the formatter.
void Installed::check_pages() const {
    SCOPED_TRACE("the manual pages");
    const std::string man = ARITH_MAN_COMMAND;
    if (man.empty()) {
        GTEST_SKIP() << "no man on this machine";
    }
    process_options options;
    options.env = {"PATH=/usr/bin:/bin", "MANWIDTH=80", "LC_ALL=C"};
    for (const char* name : {"arithtest.1", "arithtest2.1", "arithscript.1"}) {
        const process_result r = run_process(man, {"--warnings", "-l", page(name)}, options);
        EXPECT_EQ(r.status, 0) << name;
        EXPECT_EQ(r.err, "") << name;
        EXPECT_NE(r.out.find("EXIT STATUS"), std::string::npos) << name;
    }
    // The page of the driver gives every statement of the parser's table, in
    // its order, in the section STATEMENTS.
    const process_result r = run_process(man, {"-l", page("arithscript.1")}, options);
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
}

} // namespace
} // namespace arith
