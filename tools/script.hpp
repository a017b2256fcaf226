// The statement driver's script: statements parsed ahead of the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "realops/real.hpp"

namespace arith::script {

enum class kind : std::uint8_t {
    selftest,
    fault,
    list,
    format,
    stop,
    pause,
    compare,
    multiply,
    add,
    divide,
    guard_poke,
};

enum class fault_step : std::uint8_t { bert, alf, product, quotient, sum };

struct item {
    bool is_text;
    std::string text;
    Real value;
};

struct statement {
    kind what;
    unsigned line; // of the script, from 1
    fault_step step{};
    std::vector<item> items; // list and format items
    std::int16_t limit = 0;  // format
    std::string text;        // format edit list; stop or pause text
    bool has_text = false;   // stop and pause
    Real left{};             // compare, multiply, add, divide
    Real right{};
    Integer divisor = 0;
};

struct parse_error {
    unsigned line;
    std::string message;
};

// The words that begin a statement, one per statement the parser knows, in
// the order the help lists them.
std::vector<std::string> statement_words();

// Each statement's synopsis, such as "fault STEP REAL", in the same order.
std::vector<std::string> statement_synopses();

// The help's lines on the statements: each synopsis and what it does.
std::string statement_help();

// How many bytes of a token a refusal quotes at most.
inline constexpr std::size_t quoted_bytes = 40;

// Bytes as a refusal quotes them: in double quotes, escaped as in a text
// (\", \\ and \xHH for what is not printable), and of a longer token only
// the first quoted_bytes, then "... (N bytes)".
std::string quoted(const std::string& bytes);

// Parses one line; returns false with `error` set when it is malformed. A
// blank or comment line gives no statement and returns true.
bool parse_line(const std::string& line, unsigned number, std::vector<statement>& out,
                parse_error& error);

// The statements that run_loaded_script runs in place of the self-test.
void load_script(const std::vector<statement>& statements);
void run_loaded_script();

} // namespace arith::script
