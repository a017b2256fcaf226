#include <bit>
#include <cerrno>
#include <cstdlib>

#include "tools/script.hpp"

namespace arith::script {

namespace {

struct token {
    std::string text;
    bool quoted;
};

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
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
                    why = "bad escape in text";
                    return false;
                }
            }
            if (!closed) {
                why = "text without its closing quote";
                return false;
            }
            if (i < line.size() && !is_blank(line[i])) {
                why = "text must be followed by a blank";
                return false;
            }
        } else {
            while (i < line.size() && !is_blank(line[i])) {
                if (line[i] == '"') {
                    why = "quote inside a word";
                    return false;
                }
                t.text.push_back(line[i++]);
            }
        }
        tokens.push_back(std::move(t));
    }
    return true;
}

bool parse_real(const token& t, Real& value) {
    if (t.quoted || t.text.empty()) {
        return false;
    }
    const std::string& s = t.text;
    if (s.size() == 10 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        std::uint32_t bits = 0;
        for (std::size_t i = 2; i < 10; ++i) {
            const int h = hex_value(s[i]);
            if (h < 0) {
                return false;
            }
            bits = bits << 4 | static_cast<std::uint32_t>(h);
        }
        value = Real{bits};
        return true;
    }
    // Anything else in hexadecimal is no decimal literal.
    const std::size_t digits_at = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    if (s.size() > digits_at + 1 && s[digits_at] == '0' &&
        (s[digits_at + 1] == 'x' || s[digits_at + 1] == 'X')) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const float f = std::strtof(s.c_str(), &end);
    if (end != s.c_str() + s.size()) {
        return false;
    }
    value = Real{std::bit_cast<std::uint32_t>(f)};
    return true;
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

} // namespace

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
    const token& head = tokens[0];
    const std::size_t n = tokens.size();
    statement s{};
    s.line = number;
    auto fail = [&](const char* why) {
        error.message = why;
        return false;
    };
    if (head.quoted) {
        return fail("a statement begins with its name");
    }
    const std::string& name = head.text;

    if (name == "selftest" || name == "guard-poke") {
        if (n != 1) {
            return fail("this statement takes nothing after its name");
        }
        s.what = name == "selftest" ? kind::selftest : kind::guard_poke;
    } else if (name == "fault") {
        if (n != 3) {
            return fail("fault takes a step and a Real");
        }
        static constexpr struct {
            const char* word;
            fault_step step;
        } steps[] = {{"BERT", fault_step::bert},
                     {"ALF", fault_step::alf},
                     {"product", fault_step::product},
                     {"quotient", fault_step::quotient},
                     {"sum", fault_step::sum}};
        bool found = false;
        for (const auto& row : steps) {
            if (word_is(tokens[1], row.word)) {
                s.step = row.step;
                found = true;
            }
        }
        if (!found) {
            return fail("fault step must be BERT, ALF, product, quotient or sum");
        }
        if (!parse_real(tokens[2], s.left)) {
            return fail("bad Real");
        }
        s.what = kind::fault;
    } else if (name == "list" || name == "format") {
        std::size_t i = 1;
        if (name == "format") {
            long long limit = 0;
            if (n < 3 || !parse_integer(tokens[1], -32768, 32767, limit)) {
                return fail("format takes a 16-bit limit, an edit list and real4 items");
            }
            if (!tokens[2].quoted) {
                return fail("the edit list is a text in double quotes");
            }
            s.limit = static_cast<std::int16_t>(limit);
            s.text = tokens[2].text;
            i = 3;
            s.what = kind::format;
        } else {
            s.what = kind::list;
        }
        while (i < n) {
            if (tokens[i].quoted && s.what == kind::list) {
                s.items.push_back(item{true, tokens[i].text, Real{}});
                ++i;
            } else if (word_is(tokens[i], "real4")) {
                item it{false, {}, Real{}};
                if (i + 1 >= n || !parse_real(tokens[i + 1], it.value)) {
                    return fail("real4 takes a Real");
                }
                s.items.push_back(it);
                i += 2;
            } else {
                return fail(s.what == kind::list ? "an item is a text or real4 REAL"
                                                 : "an item is real4 REAL");
            }
        }
        for (const item& it : s.items) {
            if (it.is_text && it.text.size() > 0x7FFFFFFF) {
                return fail("text too long");
            }
        }
    } else if (name == "stop" || name == "pause") {
        s.what = name == "stop" ? kind::stop : kind::pause;
        if (n > 2 || (n == 2 && !tokens[1].quoted)) {
            return fail("stop and pause take at most one text");
        }
        if (n == 2) {
            if (tokens[1].text.size() > 0xFFFF) {
                return fail("a stop text holds at most 65535 bytes");
            }
            s.has_text = true;
            s.text = tokens[1].text;
        }
    } else if (name == "compare" || name == "multiply" || name == "add") {
        s.what = name == "compare"    ? kind::compare
                 : name == "multiply" ? kind::multiply
                                      : kind::add;
        if (n != 3 || !parse_real(tokens[1], s.left) || !parse_real(tokens[2], s.right)) {
            return fail("this statement takes two Reals");
        }
    } else if (name == "divide") {
        long long divisor = 0;
        if (n != 3 || !parse_real(tokens[1], s.left) ||
            !parse_integer(tokens[2], -2147483648LL, 2147483647LL, divisor)) {
            return fail("divide takes a Real and an Integer");
        }
        s.divisor = static_cast<Integer>(divisor);
        s.what = kind::divide;
    } else {
        error.message = "unknown statement \"" + name + "\"";
        return false;
    }
    out.push_back(std::move(s));
    return true;
}

} // namespace arith::script
