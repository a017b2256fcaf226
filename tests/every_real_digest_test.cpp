// The exhaustive digest tool's item lines on a few patterns of every class:
// each line is worked out here from the bytes each statement must write,
// write by write, and compared with what the tool prints.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "support/process.hpp"

namespace arith {
namespace {

using test_support::process_result;
using test_support::run_process;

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
