// The exhaustive digest tool's item lines on a few patterns of every class:
// each line is worked out here from the bytes each statement must write,
// write by write, and compared with what the tool prints. Then its check
// against the committed digests: a slice of them here, a path that differs
// named with its first slice, and the listing of a slice's bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "support/files.hpp"
#include "support/process.hpp"
#include "support/scratch_directory.hpp"

namespace arith {
namespace {

using test_support::file_bytes;
using test_support::process_result;
using test_support::run_process;
using test_support::scratch_directory;
using test_support::write_file;

std::string blanks(int n) {
    return std::string(static_cast<std::size_t>(n), ' ');
}

// The record each statement writes after its carriage control, in each path.
struct item_case {
    const char* pattern;
    std::string f_arithtest;
    std::string f_arithtest2;
    std::string list_arithtest;
    std::string list_arithtest2;
};

const item_case cases[] = {
    {"40900000", "   4.500", "   4.500", blanks(9) + "4.5000000", blanks(8) + "4.5000000"},
    {"C0900000", "  -4.500", "  -4.500", blanks(8) + "-4.5000000", blanks(7) + "-4.5000000"},
    {"00000000", "    .000", "    .000", blanks(10) + ".0000000", "  0.000000E+000"},
    {"80000000", "    .000", "    .000", blanks(10) + ".0000000", "  0.000000E+000"},
    // The smallest subnormals round to zero in the F field, which shows no
    // sign.
    {"00000001", "    .000", "    .000", "  1.401298E-045", "  1.401298E-045"},
    {"80000001", "    .000", "    .000", " -1.401298E-045", " -1.401298E-045"},
    {"7F7FFFFF", "********", "********", "  3.402823E+038", "  3.402823E+038"},
    {"7F800000", "*#INF***", "   1.#IN", " *#INF*********", blanks(8) + "1.#INF000"},
    {"FF800000", "*#INF***", "  -1.#IN", " *#INF*********", blanks(7) + "-1.#INF000"},
    {"7FC00000", "*#NAN***", "   1.#IN", " *#NAN*********", blanks(8) + "1.#IND000"},
    {"FFC00000", "*#IND***", "  -1.#IN", " *#IND*********", blanks(7) + "-1.#IND000"},
    // Eight integer digits and a sign: one column too many for arithtest2's
    // fixed field, and for F8.3.
    {"CB3C614E", "********", "********", " -12345680.0000000", " " + std::string(16, '*')},
};

struct fnv {
    std::uint64_t state = 0xCBF29CE484222325ull;
    void add(unsigned char byte) { state = (state ^ byte) * 0x100000001B3ull; }
    void add(const std::string& bytes) {
        for (const char c : bytes) {
            add(static_cast<unsigned char>(c));
        }
    }
};

// One slice of statements, the first on a fresh console: its record goes
// out in one write with no line end before it; every later one writes the
// line end of the record before it, then its own record.
std::uint64_t slice_digest(const std::vector<std::string>& records) {
    fnv d;
    bool first = true;
    for (const std::string& record : records) {
        std::vector<std::string> writes;
        if (!first) {
            writes.push_back("\r\n");
        }
        writes.push_back(record);
        first = false;
        for (const std::string& w : writes) {
            d.add('W');
            EXPECT_LT(w.size(), 128u); // a length of one byte
            d.add(static_cast<unsigned char>(w.size()));
            d.add(w);
        }
        d.add('.');
    }
    return d.state;
}

// The path's line: the digest of its one slice's digest, least significant
// byte first.
std::string line(const char* name, const std::vector<std::string>& records) {
    const std::uint64_t slice = slice_digest(records);
    fnv all;
    for (int i = 0; i < 8; ++i) {
        all.add(static_cast<unsigned char>(slice >> (8 * i)));
    }
    char text[64];
    std::snprintf(text, sizeof text, "%-22s %016llX\n", name,
                  static_cast<unsigned long long>(all.state));
    return text;
}

std::string expected_item_lines() {
    std::vector<std::string> f1;
    std::vector<std::string> f2;
    std::vector<std::string> l1;
    std::vector<std::string> l2;
    for (const item_case& c : cases) {
        f1.push_back(c.f_arithtest);
        f2.push_back(c.f_arithtest2);
        l1.push_back(c.list_arithtest);
        l2.push_back(c.list_arithtest2);
    }
    return line("F8.3 item arithtest", f1) + line("F8.3 item arithtest2", f2) +
           line("list item arithtest", l1) + line("list item arithtest2", l2);
}

std::string listed_patterns() {
    std::string list;
    for (const item_case& c : cases) {
        list += (list.empty() ? "" : ",") + std::string(c.pattern);
    }
    return list;
}

TEST(EveryRealDigest, ItemLinesHoldTheBytesOfEachStatementWhateverTheWorkers) {
    const std::string expected = expected_item_lines();
    for (const char* workers : {"1", "3"}) {
        const process_result r =
            run_process(ARITH_EVERY_REAL_DIGEST_PATH,
                        {"--paths", "items", "--workers", workers, "--values", listed_patterns()});
        EXPECT_EQ(r.status, 0) << workers << " " << r.err;
        EXPECT_EQ(r.err, "") << workers;
        EXPECT_EQ(r.out, expected) << workers;
    }
}

// The self-test's first record alone, on both builds: the line the programs
// write first.
TEST(EveryRealDigest, OneStatementOfFourPointFive) {
    const process_result r =
        run_process(ARITH_EVERY_REAL_DIGEST_PATH, {"--paths", "items", "--values", "40900000"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, line("F8.3 item arithtest", {"   4.500"}) +
                         line("F8.3 item arithtest2", {"   4.500"}) +
                         line("list item arithtest", {blanks(9) + "4.5000000"}) +
                         line("list item arithtest2", {blanks(8) + "4.5000000"}));
}

// What --show prints of an item path: the pattern, each write, the end.
std::string quoted(const std::string& bytes) {
    std::string q = "\"";
    for (const char c : bytes) {
        q += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    return q + "\"";
}

TEST(EveryRealDigest, ShowListsEachStatementsWrites) {
    struct path_case {
        const char* name;
        std::string item_case::*record;
    };
    const path_case paths[] = {
        {"F8.3 item arithtest", &item_case::f_arithtest},
        {"F8.3 item arithtest2", &item_case::f_arithtest2},
        {"list item arithtest", &item_case::list_arithtest},
        {"list item arithtest2", &item_case::list_arithtest2},
    };
    for (const path_case& path : paths) {
        std::string expected;
        for (const item_case& c : cases) {
            expected += std::string(c.pattern) + (expected.empty() ? "" : " W\"\\r\\n\"") + " W" +
                        quoted(c.*path.record) + " .\n";
        }
        const process_result r =
            run_process(ARITH_EVERY_REAL_DIGEST_PATH,
                        {"--show", path.name, "000", "--values", listed_patterns()});
        EXPECT_EQ(r.status, 0) << path.name << " " << r.err;
        EXPECT_EQ(r.out, expected) << path.name;
    }
}

// The number paths of 4.5: its digits (the area past the count is zero
// bytes), and its product, quotient and sum with the operand the tool
// draws from it, each worked out exactly and rounded to nearest.
TEST(EveryRealDigest, ShowListsWhatEachNumberPathTakes) {
    const struct {
        const char* path;
        const char* line;
    } number_cases[] = {
        {"conversion arithtest",
         "40900000 number count 2 digits \"4500000000000000\\x00\\x00\" exponent 1 sign \" \"\n"},
        {"conversion arithtest2",
         "40900000 number count 2 digits \"4500000000000000\\x00\\x00\" exponent 1 sign \" \"\n"},
        // 4.5 x 0.63716...: exact.
        {"multiply", "40900000 * 3F231D60 = 4037810C flags 00\n"},
        // Not exact: the precision condition alone.
        {"divide", "40900000 / 1059265888 = 3191F7C9 flags 20\n"},
        {"add", "40900000 + 3F231D60 = 40A463AC flags 00\n"},
    };
    for (const auto& c : number_cases) {
        const process_result r = run_process(ARITH_EVERY_REAL_DIGEST_PATH,
                                             {"--show", c.path, "000", "--values", "40900000"});
        EXPECT_EQ(r.status, 0) << c.path << " " << r.err;
        EXPECT_EQ(r.out, c.line) << c.path;
    }
}

// Share I of 4096 is slice I alone: here the quiet NaNs (slice 7FC), of
// every path, against the committed file.
const char* const nan_slice_share = "2044/4096";

TEST(EveryRealDigest, OneSliceOfEveryPathAsCommitted) {
    const process_result r = run_process(
        ARITH_EVERY_REAL_DIGEST_PATH,
        {"--share", nan_slice_share, "--check", ARITH_EVERY_REAL_DIGESTS_FILE, "--slice-digests"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::optional<std::string> committed = file_bytes(ARITH_EVERY_REAL_DIGESTS_FILE);
    ASSERT_TRUE(committed.has_value());
    const std::size_t at = committed->find("\nslice 7FC ");
    ASSERT_NE(at, std::string::npos);
    const std::string slice_line = committed->substr(at + 1, committed->find('\n', at + 1) - at);
    EXPECT_NE(r.out.find("# share 2044 of 4096: 1 of 4096 slices\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n" + slice_line), std::string::npos) << r.out;
    EXPECT_TRUE(r.out.ends_with("the same as " + std::string(ARITH_EVERY_REAL_DIGESTS_FILE) +
                                " in each of the 1 slices run\n"))
        << r.out;
}

// The committed file with slice 7FC of one path changed: with its path's
// digest made to match, a file that a build's bytes would differ from;
// without, a file that does not hold together.
std::string with_changed_slice(const std::string& file, unsigned path, bool path_digest_too) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < file.size();) {
        const std::size_t end = file.find('\n', at);
        lines.push_back(file.substr(at, end - at));
        at = end + 1;
    }
    // A slice line: "slice SSS", then 17 columns per path.
    const std::size_t field = 10 + 17 * std::size_t{path};
    fnv all;
    for (std::string& line : lines) {
        if (line.starts_with("slice ")) {
            if (line.starts_with("slice 7FC ")) {
                line[field] = line[field] == '0' ? '1' : '0';
            }
            const std::uint64_t digest = std::stoull(line.substr(field, 16), nullptr, 16);
            for (int b = 0; b < 8; ++b) {
                all.add(static_cast<unsigned char>(digest >> (8 * b)));
            }
        }
    }
    std::string out;
    unsigned path_lines = 0;
    for (std::string& line : lines) {
        if (!line.starts_with("#") && !line.starts_with("slice ") && path_lines++ == path &&
            path_digest_too) {
            char digest[17];
            std::snprintf(digest, sizeof digest, "%016llX",
                          static_cast<unsigned long long>(all.state));
            line = line.substr(0, line.size() - 16) + digest;
        }
        out += line + "\n";
    }
    return out;
}

TEST(EveryRealDigest, NamesThePathAndTheFirstSliceThatDiffers) {
    scratch_directory dir("every_real_digest");
    ASSERT_TRUE(dir.made()) << dir.failure();
    const std::optional<std::string> committed = file_bytes(ARITH_EVERY_REAL_DIGESTS_FILE);
    ASSERT_TRUE(committed.has_value());
    // Path 6, the F item of arithtest2.
    ASSERT_TRUE(write_file(dir.file("changed"), with_changed_slice(*committed, 6, true)));
    const process_result r =
        run_process(ARITH_EVERY_REAL_DIGEST_PATH, {"--paths", "items", "--share", nan_slice_share,
                                                   "--check", dir.file("changed")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "DIFFERS  F8.3 item arithtest2: 1 of 1 slices, the first slice 7FC (patterns "
                     "7FC00000 to 7FCFFFFF); its patterns and bytes: arith_every_real_digest "
                     "--show \"F8.3 item arithtest2\" 7FC\n");

    ASSERT_TRUE(write_file(dir.file("broken"), with_changed_slice(*committed, 2, false)));
    const process_result broken =
        run_process(ARITH_EVERY_REAL_DIGEST_PATH, {"--paths", "items", "--share", nan_slice_share,
                                                   "--check", dir.file("broken")});
    EXPECT_EQ(broken.status, 2);
    EXPECT_EQ(broken.out, "");
    EXPECT_EQ(broken.err, "arith_every_real_digest: " + dir.file("broken") +
                              ": the digest of multiply is not that of its slices\n");
}

TEST(EveryRealDigest, RefusesAShareOrSliceOutOfRange) {
    const std::vector<std::vector<std::string>> refused = {
        {"--share", "3/3"},
        {"--share", "4/4"},
        {"--share", "0/0"},
        {"--share", "0/8192"},
        {"--share", "1"},
        {"--share", "-1/4"},
        {"--show", "sum", "000"},
        {"--show", "add", "1000"},
        {"--show", "add", "7F"},
        {"--show", "add", "000", "--share", "0/2"},
        {"--values", "0", "--check", ARITH_EVERY_REAL_DIGESTS_FILE},
    };
    for (const std::vector<std::string>& args : refused) {
        const process_result r = run_process(ARITH_EVERY_REAL_DIGEST_PATH, args);
        EXPECT_EQ(r.status, 2) << args[0] << " " << args[1];
        EXPECT_EQ(r.out, "") << args[0] << " " << args[1];
    }
}

TEST(EveryRealDigest, RefusesAValueThatIsNoPattern) {
    for (const char* values : {"", "40900000,", "1FFFFFFFF", "4.5", "-1"}) {
        const process_result r =
            run_process(ARITH_EVERY_REAL_DIGEST_PATH, {"--paths", "items", "--values", values});
        EXPECT_EQ(r.status, 2) << values;
        EXPECT_EQ(r.out, "") << values;
    }
}

} // namespace
} // namespace arith
