#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "tools/script.hpp"

namespace arith::script {

namespace {

struct token {
    std::string text;
    bool quoted;
};

constexpr const char* real_syntax = "0x and eight hexadecimal digits, or a decimal literal";
constexpr const char* largest_single = "3.4028235e38";
constexpr const char* infinity_syntax = "an infinity is 0x7F800000 or 0xFF800000";

// Bytes as they would be typed in a text: printable ASCII as it is, the
// quote and the backslash escaped, anything else as \xHH.
std::string escaped(const std::string& bytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (b >= 0x20 && b < 0x7F) {
            out.push_back(c);
        } else {
            out += "\\x";
            out.push_back(digits[b >> 4]);
            out.push_back(digits[b & 0xF]);
        }
    }
    return out;
}

} // namespace

std::string quoted(const std::string& bytes) {
    if (bytes.size() <= quoted_bytes) {
        return '"' + escaped(bytes) + '"';
    }
    return '"' + escaped(bytes.substr(0, quoted_bytes)) + "\"... (" + std::to_string(bytes.size()) +
           " bytes)";
}

namespace {

// What a refusal quotes of the token it found: a word in double quotes, a
// text as a text, or the end of the line when there is none.
std::string found(const std::vector<token>& tokens, std::size_t i) {
    if (i >= tokens.size()) {
        return "the end of the line";
    }
    const token& t = tokens[i];
    return (t.quoted ? "the text " : "") + quoted(t.text);
}

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// The token as it stands on the line, from `begin` to the next blank.
std::string as_typed(const std::string& line, std::size_t begin) {
    std::size_t end = begin;
    while (end < line.size() && !is_blank(line[end])) {
        ++end;
    }
    return line.substr(begin, end - begin);
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Splits a line into words and quoted texts (with their escapes undone).
bool tokenize(const std::string& line, std::vector<token>& tokens, std::string& why) {
    std::size_t i = 0;
    while (i < line.size()) {
        if (is_blank(line[i])) {
            ++i;
            continue;
        }
        token t{{}, false};
        const std::size_t begin = i;
        if (line[i] == '"') {
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c != '\\') {
                    t.text.push_back(c);
                    continue;
                }
                if (i >= line.size()) {
                    break;
                }
                const char e = line[i++];
                if (e == '"' || e == '\\') {
                    t.text.push_back(e);
                } else if (e == 'x' && i + 1 < line.size() && hex_value(line[i]) >= 0 &&
                           hex_value(line[i + 1]) >= 0) {
                    t.text.push_back(
                        static_cast<char>(hex_value(line[i]) * 16 + hex_value(line[i + 1])));
                    i += 2;
                } else {
                    why = std::string("a text escapes only \\\", \\\\ and \\xHH, not \"\\") +
                          escaped(std::string(1, e)) + "\"";
                    return false;
                }
            }
            if (!closed) {
                why = "a text needs its closing quote, not " + quoted(line.substr(begin)) +
                      " and the end of the line";
                return false;
            }
            if (i < line.size() && !is_blank(line[i])) {
                why = "a text ends at a blank or the end of the line, not " +
                      quoted(as_typed(line, begin));
                return false;
            }
        } else {
            while (i < line.size() && !is_blank(line[i])) {
                if (line[i] == '"') {
                    why = "a word holds no double quote, not " + quoted(as_typed(line, begin));
                    return false;
                }
                t.text.push_back(line[i++]);
            }
        }
        tokens.push_back(std::move(t));
    }
    return true;
}

// How a token reads as a Real.
enum class real_reading : std::uint8_t {
    value,     // a pattern, or a literal that rounds to a finite single
    malformed, // neither a pattern nor a decimal literal
    too_large, // a literal that would round to an infinity
};

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// A decimal literal: an optional sign, digits with at most one point among
// them (at least one digit), then an optional exponent of E or e, an
// optional sign and digits. No words: an infinity or a NaN is given by its
// pattern.
bool is_decimal_literal(const std::string& s) {
    std::size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
    std::size_t digits = 0;
    for (; i < s.size() && is_digit(s[i]); ++i) {
        ++digits;
    }
    if (i < s.size() && s[i] == '.') {
        for (++i; i < s.size() && is_digit(s[i]); ++i) {
            ++digits;
        }
    }
    if (digits == 0) {
        return false;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
            ++i;
        }
        const std::size_t exponent_at = i;
        while (i < s.size() && is_digit(s[i])) {
            ++i;
        }
        if (i == exponent_at) {
            return false;
        }
    }
    return i == s.size();
}

real_reading read_real(const token& t, Real& value) {
    if (t.quoted || t.text.empty()) {
        return real_reading::malformed;
    }
    const std::string& s = t.text;
    if (s.size() == 10 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        std::uint32_t bits = 0;
        for (std::size_t i = 2; i < 10; ++i) {
            const int h = hex_value(s[i]);
            if (h < 0) {
                return real_reading::malformed;
            }
            bits = bits << 4 | static_cast<std::uint32_t>(h);
        }
        value = Real{bits};
        return real_reading::value;
    }
    if (!is_decimal_literal(s)) {
        return real_reading::malformed;
    }
    // Rounded to the nearest single, ties to even. A literal beyond the
    // largest single's rounding interval would become an infinity, which
    // nobody who wrote digits meant; one below the smallest subnormal's
    // becomes a subnormal or a zero of its sign, as the arithmetic would
    // make it.
    const float f = std::strtof(s.c_str(), nullptr);
    if (std::isinf(f)) {
        return real_reading::too_large;
    }
    value = Real{std::bit_cast<std::uint32_t>(f)};
    return real_reading::value;
}

bool parse_integer(const token& t, long long low, long long high, long long& value) {
    if (t.quoted || t.text.empty()) {
        return false;
    }
    const std::string& s = t.text;
    std::size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    if (i == s.size()) {
        return false;
    }
    long long v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') {
            return false;
        }
        v = v * 10 + (s[i] - '0');
        if (v > high + 1) {
            return false;
        }
    }
    if (s[0] == '-') {
        v = -v;
    }
    if (v < low || v > high) {
        return false;
    }
    value = v;
    return true;
}

bool word_is(const token& t, const char* w) {
    return !t.quoted && t.text == w;
}

// One line on its way to a statement: its tokens, the statement they make,
// and the message a refusal leaves.
struct line_parse {
    const std::vector<token>& tokens;
    const std::string& name; // the statement's word, the line's first token
    statement& s;
    std::string& message;

    std::size_t count() const { return tokens.size(); }

    // Refuses the line: what the statement takes, and the token found in
    // its place (with the syntax of a value, where there is one).
    bool refuse(const std::string& expected, std::size_t at, const char* syntax = nullptr) {
        message = expected + ", not " + found(tokens, at);
        if (syntax != nullptr) {
            message += std::string(" (") + syntax + ")";
        }
        return false;
    }

    // The Real at token `at`, or a refusal: `expected` with the syntax of a
    // Real for what is none, and the range for a literal beyond it.
    bool real_at(std::size_t at, Real& value, const std::string& expected) {
        const real_reading reading =
            at < count() ? read_real(tokens[at], value) : real_reading::malformed;
        if (reading == real_reading::too_large) {
            message = std::string("a decimal literal must round to a finite single (at most ") +
                      largest_single + " in magnitude), not " + found(tokens, at) + " (" +
                      infinity_syntax + ")";
        } else if (reading == real_reading::malformed) {
            (void)refuse(expected, at, real_syntax);
        }
        return reading == real_reading::value;
    }
};

// A statement of its name alone.
bool parse_bare(line_parse& p) {
    if (p.count() != 1) {
        return p.refuse(p.name + " takes nothing after its name", 1);
    }
    return true;
}

// fault STEP REAL: the self-test's step and the value it stores instead.
bool parse_fault(line_parse& p) {
    static constexpr struct {
        const char* word;
        fault_step step;
    } steps[] = {{"BERT", fault_step::bert},
                 {"ALF", fault_step::alf},
                 {"product", fault_step::product},
                 {"quotient", fault_step::quotient},
                 {"sum", fault_step::sum}};
    bool found_step = false;
    for (const auto& row : steps) {
        if (p.count() > 1 && word_is(p.tokens[1], row.word)) {
            p.s.step = row.step;
            found_step = true;
        }
    }
    if (!found_step) {
        return p.refuse("fault takes first a step, BERT, ALF, product, quotient or sum", 1);
    }
    if (!p.real_at(2, p.s.left, "fault takes after its step a Real")) {
        return false;
    }
    if (p.count() > 3) {
        return p.refuse("fault takes a step and a Real, then nothing", 3);
    }
    return true;
}

// The items of a list or format statement, from token `i` to the end: texts
// (in a list only) and real4 REAL.
bool parse_items(line_parse& p, std::size_t i) {
    const bool is_list = p.s.what == kind::list;
    while (i < p.count()) {
        if (p.tokens[i].quoted && is_list) {
            p.s.items.push_back(item{true, p.tokens[i].text, Real{}});
            ++i;
        } else if (word_is(p.tokens[i], "real4")) {
            item it{false, {}, Real{}};
            if (!p.real_at(i + 1, it.value, "real4 takes a Real")) {
                return false;
            }
            p.s.items.push_back(it);
            i += 2;
        } else {
            return p.refuse(is_list ? "a list item is a text or real4 REAL"
                                    : "a format item after the edit list is real4 REAL",
                            i);
        }
    }
    for (const item& it : p.s.items) {
        if (it.is_text && it.text.size() > 0x7FFFFFFF) {
            p.message = "a list text holds at most 2147483647 bytes";
            return false;
        }
    }
    return true;
}

// list ITEM...
bool parse_list(line_parse& p) {
    return parse_items(p, 1);
}

// format LIMIT TEXT ITEM...: the limit, the edit list, then the items.
bool parse_format(line_parse& p) {
    long long limit = 0;
    if (p.count() < 2 || !parse_integer(p.tokens[1], -32768, 32767, limit)) {
        return p.refuse("format takes first its limit, an integer from -32768 to 32767", 1);
    }
    if (p.count() < 3 || !p.tokens[2].quoted) {
        return p.refuse("format takes after its limit the edit list, a text in double quotes", 2);
    }
    p.s.limit = static_cast<std::int16_t>(limit);
    p.s.text = p.tokens[2].text;
    return parse_items(p, 3);
}

// stop [TEXT] and pause [TEXT]: a text that takes the place of the message.
bool parse_message(line_parse& p) {
    if (p.count() > 1 && !p.tokens[1].quoted) {
        return p.refuse(p.name + " takes a text in double quotes or nothing", 1);
    }
    if (p.count() > 2) {
        return p.refuse(p.name + " takes at most one text", 2);
    }
    if (p.count() == 2) {
        const std::string& text = p.tokens[1].text;
        if (text.size() > 0xFFFF) {
            p.message = p.name + " takes a text of at most 65535 bytes, not one of " +
                        std::to_string(text.size());
            return false;
        }
        p.s.has_text = true;
        p.s.text = text;
    }
    return true;
}

// An operation on two Reals: compare, multiply and add.
bool parse_two_reals(line_parse& p) {
    if (!p.real_at(1, p.s.left, p.name + " takes two Reals") ||
        !p.real_at(2, p.s.right, p.name + " takes a second Real")) {
        return false;
    }
    if (p.count() > 3) {
        return p.refuse(p.name + " takes two Reals, then nothing", 3);
    }
    return true;
}

// divide REAL INTEGER
bool parse_divide(line_parse& p) {
    long long divisor = 0;
    if (!p.real_at(1, p.s.left, "divide takes first a Real")) {
        return false;
    }
    if (p.count() < 3 || !parse_integer(p.tokens[2], -2147483648LL, 2147483647LL, divisor)) {
        return p.refuse("divide takes after its Real an Integer", 2,
                        "decimal digits from -2147483648 to 2147483647");
    }
    if (p.count() > 3) {
        return p.refuse("divide takes a Real and an Integer, then nothing", 3);
    }
    p.s.divisor = static_cast<Integer>(divisor);
    return true;
}

// Every statement by the word it begins with, in the order the help lists
// them and a refusal of an unknown word names them: its synopsis and what
// the help says of it, one line of at most 52 columns to each '\n', are
// those of the help, the manual page and the README.
constexpr struct {
    const char* word;
    kind what;
    bool (*parse)(line_parse&);
    const char* synopsis;
    const char* help;
} statement_table[] = {
    {"selftest", kind::selftest, parse_bare, "selftest",
     "the self-test, with the faults set so far; ends\n"
     "the run"},
    {"fault", kind::fault, parse_fault, "fault STEP REAL",
     "the self-test's STEP (BERT, ALF, product,\n"
     "quotient or sum) stores REAL in place of its own\n"
     "value"},
    {"list", kind::list, parse_list, "list ITEM...",
     "a list-directed output statement; ITEM is TEXT or\n"
     "real4 REAL"},
    {"format", kind::format, parse_format, "format LIMIT TEXT ITEM...",
     "a formatted output statement under the edit list\n"
     "TEXT; LIMIT (-32768 to 32767) is the last position\n"
     "of TEXT that may be read, from 1 (a walk beyond it\n"
     "is error 1200); ITEM is real4 REAL"},
    {"stop", kind::stop, parse_message, "stop [TEXT]",
     "the stop statement, with TEXT in place of its\n"
     "message"},
    {"pause", kind::pause, parse_message, "pause [TEXT]",
     "the pause statement: its message and prompt, then\n"
     "one line of standard input"},
    {"compare", kind::compare, parse_two_reals, "compare REAL REAL",
     "writes less, equal or greater to standard error"},
    {"multiply", kind::multiply, parse_two_reals, "multiply REAL REAL",
     "writes the stored product's pattern to standard\n"
     "error"},
    {"add", kind::add, parse_two_reals, "add REAL REAL",
     "writes the stored sum's pattern to standard error"},
    {"divide", kind::divide, parse_divide, "divide REAL INTEGER",
     "writes the stored quotient's pattern to standard\n"
     "error"},
    {"guard-poke", kind::guard_poke, parse_bare, "guard-poke",
     "changes a byte under arithtest's guard over static\n"
     "data"},
};

// "a, b, ... or z": the statements' words as a refusal names them.
std::string statement_choice() {
    std::string out;
    const std::size_t n = std::size(statement_table);
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) {
            out += i + 1 == n ? " or " : ", ";
        }
        out += statement_table[i].word;
    }
    return out;
}

} // namespace

std::vector<std::string> statement_words() {
    std::vector<std::string> words;
    for (const auto& row : statement_table) {
        words.emplace_back(row.word);
    }
    return words;
}

std::vector<std::string> statement_synopses() {
    std::vector<std::string> synopses;
    for (const auto& row : statement_table) {
        synopses.emplace_back(row.synopsis);
    }
    return synopses;
}

std::string statement_help() {
    constexpr std::size_t column = 28; // where what the help says begins
    std::string out;
    for (const auto& row : statement_table) {
        std::string line = std::string("  ") + row.synopsis;
        for (const char* say = row.help; *say != '\0';) {
            const char* end = say;
            while (*end != '\0' && *end != '\n') {
                ++end;
            }
            line.resize(std::max(line.size() + 1, column), ' ');
            line.append(say, end);
            out += line + '\n';
            line.clear();
            say = *end == '\n' ? end + 1 : end;
        }
    }
    return out;
}

bool parse_line(const std::string& line, unsigned number, std::vector<statement>& out,
                parse_error& error) {
    error.line = number;
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') {
        return true;
    }
    std::vector<token> tokens;
    if (!tokenize(line, tokens, error.message)) {
        return false;
    }
    statement s{};
    s.line = number;
    line_parse p{tokens, tokens[0].text, s, error.message};
    if (tokens[0].quoted) {
        return p.refuse("a line begins with the name of a statement", 0);
    }
    for (const auto& row : statement_table) {
        if (p.name == row.word) {
            s.what = row.what;
            if (!row.parse(p)) {
                return false;
            }
            out.push_back(std::move(s));
            return true;
        }
    }
    return p.refuse("a statement is one of " + statement_choice(), 0);
}

} // namespace arith::script
