// What each deliverable writes on a correct machine, read from the file
// committed for it in expected/ (installed beside the programs as the
// reference of a run), so that the tests hold the programs to the one copy of
// those bytes.
#pragma once

#include <string>
#include <vector>

namespace arith::test_support {

// Every byte of expected/PROGRAM.expected, for "arithtest" or "arithtest2".
// A test program that cannot read it stops at once, naming the file.
std::string selftest_bytes(const std::string& program);

// The same bytes as the program's write calls hand them over: each record's
// text, then its line end, one piece each.
std::vector<std::string> selftest_writes(const std::string& program);

} // namespace arith::test_support
