// The set-up of the tests' packages (tools/setup-test-deps.sh), against
// stand-ins for apt-get, dpkg, dpkg-query, id and sudo that play one
// machine each: what it says, what it runs, and how it ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "support/files.hpp"
#include "support/process.hpp"
#include "support/scratch_directory.hpp"

namespace arith {
namespace {

using test_support::process_options;
using test_support::process_result;
using test_support::run_process;

struct machine {
    const char* name;
    bool root;                 // id -u says 0
    const char* installed;     // packages dpkg holds as installed, blank-separated
    const char* missing_file;  // a file dpkg --verify finds missing, or ""
    const char* first_install; // what apt-get install does first: "ok", "lock" or "lists"
    std::vector<std::string> packages;
    std::string err; // all of standard error
    int status;
    std::string apt_calls; // apt-get's arguments, one call a line
};

class SetupTestDeps : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(scratch_.made()) << scratch_.failure(); }

    void stub(const std::string& name, const std::string& body) const {
        const std::string path = scratch_.file(name);
        ASSERT_TRUE(test_support::write_file(path, "#!/bin/sh\n" + body)) << path;
        ASSERT_EQ(chmod(path.c_str(), 0755), 0) << path;
    }

    // The log of apt-get calls is not cleared here; the caller must remove it before the next
    // machine.
    process_result run(const machine& m) const {
        stub("id", std::string("echo ") + (m.root ? "0" : "1000") + "\n");
        // sudo asks for a password, so it cannot be used unattended.
        stub("sudo", "exit 1\n");
        // The package name is expected as the third argument. Blanks around both the list and the
        // name make only whole names match: "man" is not found in " man-db libgtest-dev ".
        stub("dpkg-query", std::string("case \" ") + m.installed +
                               " \" in *\" $3 \"*) printf 'install ok installed';; *) exit 1;; "
                               "esac\n");
        // The status is 0 even when a file is reported missing, so the script can learn of it only
        // from the output. The closing exit also hides the failed test when missing_file is empty.
        stub("dpkg", std::string("[ -n '") + m.missing_file + "' ] && echo 'missing     " +
                         m.missing_file + "'\nexit 0\n");
        // The first install fails for a held lock or for missing lists; an
        // update and any later install succeed.
        const std::string calls = scratch_.file("apt-calls");
        // Each call is logged before it is counted, so the log's line count is the number of the
        // current call. Only call 1 can fail; with "ok" no branch matches and it succeeds as well.
        stub("apt-get", "echo \"$*\" >>" + calls + "\n" + "n=$(wc -l <" + calls + ")\n" +
                            "[ \"$n\" = 1 ] || exit 0\ncase " + m.first_install + " in\n" +
                            "lock) echo 'E: Could not get lock /var/lib/dpkg/lock-frontend. It "
                            "is held by process 42 (apt-get)'; exit 100;;\n" +
                            "lists) echo 'E: Unable to locate package libgtest-dev'; exit 100;;\n" +
                            "esac\n");
        process_options options;
        // The wait of 5 comes back twice in the expected texts: in the lock option passed to
        // apt-get and in the "more than 5 s" message.
        options.env = {"PATH=" + scratch_.path() + ":/usr/bin:/bin", "ARITH_APT_LOCK_WAIT=5"};
        std::vector<std::string> args = {std::string(ARITH_SOURCE_DIR) +
                                         "/tools/setup-test-deps.sh"};
        args.insert(args.end(), m.packages.begin(), m.packages.end());
        return run_process("/bin/sh", args, options);
    }

    // No log means that apt-get was never called, which reads as "", the value an ordinary user's
    // machine expects.
    std::string apt_calls() const {
        return test_support::file_bytes(scratch_.file("apt-calls")).value_or("");
    }

    test_support::scratch_directory scratch_{"arithtest-setup"};
};

TEST_F(SetupTestDeps, SaysWhatIsMissingAndTheOneCommandOrInstallsIt) {
    // Expected ahead of the subcommand in each call the script makes as root, but absent from the
    // commands it prints for the user to run.
    const std::string lock = "-o DPkg::Lock::Timeout=5 ";
    // Missing lists cost three calls: the failed install, an update, and the same install again. A
    // held lock costs one, with no second try, and ends with status 1. Files lost from an
    // installed package add --reinstall, both to the call and to the printed command.
    const machine machines[] = {
        {"AnOrdinaryUser",
         false,
         "",
         "",
         "ok",
         {"libgtest-dev", "man-db"},
         "setup-test-deps: the tests need libgtest-dev man-db; to set them up, run: sudo apt-get "
         "install -y --no-install-recommends libgtest-dev man-db\n",
         1,
         ""},
        {"InstalledButItsFilesAreGone",
         false,
         "man-db libgtest-dev",
         "/usr/include/gtest/gtest.h",
         "ok",
         {"libgtest-dev"},
         "setup-test-deps: libgtest-dev is installed, but its files are missing: "
         "/usr/include/gtest/gtest.h\n"
         "setup-test-deps: the tests need libgtest-dev; to set them up, run: sudo apt-get "
         "install -y --no-install-recommends --reinstall libgtest-dev\n",
         1,
         ""},
        {"RootInstalls",
         true,
         "",
         "",
         "ok",
         {"man-db"},
         "",
         0,
         lock + "install -y --no-install-recommends man-db\n"},
        {"RootReinstallsWhatLostItsFiles",
         true,
         "libgtest-dev",
         "/usr/lib/x86_64-linux-gnu/libgtest.a",
         "ok",
         {"libgtest-dev"},
         "setup-test-deps: libgtest-dev is installed, but its files are missing: "
         "/usr/lib/x86_64-linux-gnu/libgtest.a\n",
         0,
         lock + "install -y --no-install-recommends --reinstall libgtest-dev\n"},
        {"RootFetchesTheListsOnlyWhenTheyAreMissing",
         true,
         "",
         "",
         "lists",
         {"libgtest-dev"},
         "",
         0,
         lock + "install -y --no-install-recommends libgtest-dev\n" + lock + "update\n" + lock +
             "install -y --no-install-recommends libgtest-dev\n"},
        {"AnotherPackageManagerHoldsTheLock",
         true,
         "",
         "",
         "lock",
         {"man-db"},
         "setup-test-deps: stopped: another package manager held the lock for more than 5 s "
         "(ARITH_APT_LOCK_WAIT sets the wait); when it is done, run: apt-get install -y "
         "--no-install-recommends man-db\n",
         1,
         lock + "install -y --no-install-recommends man-db\n"},
    };
    // The log must go at the end of each round. If it stayed, the next machine's first install
    // would count as a later call and succeed whatever first_install says, and the old calls would
    // show up in its comparison. The checks are non-fatal, so a mismatch still reaches the
    // removal.
    for (const machine& m : machines) {
        const process_result r = run(m);
        EXPECT_EQ(r.err, m.err) << m.name;
        EXPECT_EQ(r.status, m.status) << m.name;
        EXPECT_EQ(apt_calls(), m.apt_calls) << m.name;
        (void)std::remove(scratch_.file("apt-calls").c_str());
    }
}

} // namespace
} // namespace arith
