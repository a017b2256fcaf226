// The edit-list reader and F editing: one formatted write statement under an
// edit list, a limit and values taken from the input, in either build.
//
// Input layout (missing bytes read as 0):
//   byte 0     bit 0: the build (0 arithtest, 1 arithtest2)
//              bits 1-3: the number of real items, 0 to 7
//              bit 4: the statement runs twice (state must not leak over)
//   byte 1     low nibble: the write that fails (0: none)
//   byte 2     bits 0-1: how it fails (ENOSPC, EIO, EPIPE, short)
//   bytes 3-4  the limit, a 16-bit pattern, little-endian
//   then       four bytes per item: the Real's pattern, little-endian
//   the rest   the edit list, exactly as long as it is: the reader must
//              never look past its last byte
//
// Repeat counts multiply: "(32767(32767(32767x)))" is a correct edit list
// whose walk never ends in practice, with or without output. Such lists are
// no fault of the reader, so inputs whose walk may be longer than a budget
// are passed over (see walk_cost_bound).
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "conout/formatted_output.hpp"
#include "fuzz_run.hpp"

namespace {

using arith::fuzz::expect;

struct statement_input {
    std::int16_t limit;
    const char* list;
    std::size_t list_length;
    arith::Real values[7];
    unsigned value_count;
    bool twice;
};

statement_input input{};

std::uint8_t byte_at(const std::uint8_t* data, std::size_t size, std::size_t i) {
    return i < size ? data[i] : 0;
}

std::int16_t as_int16(std::uint16_t bits) {
    return bits >= 0x8000u ? static_cast<std::int16_t>(static_cast<std::int32_t>(bits) - 0x10000)
                           : static_cast<std::int16_t>(bits);
}

// An upper bound of the steps of the walk: the length of the list times the
// product of the numbers in it, times the passes the items can cause. Every
// repetition of the walk is driven by a number (a group's or a descriptor's
// repeat count, an X count, an F width); a number after "." is the fraction
// digits d, which costs nothing by itself. A number's digits may have blanks
// between them, and its value never exceeds 32767 once wrapped to 16 bits.
double walk_cost_bound(const char* list, std::size_t length, unsigned passes) {
    double cost = static_cast<double>(length + 1) * (passes + 2);
    std::size_t i = 0;
    char previous = 0; // the last significant character before a number
    while (i < length) {
        const char c = list[i];
        if (c < '0' || c > '9') {
            if (c != ' ') {
                previous = c;
            }
            ++i;
            continue;
        }
        std::uint32_t value = 0;
        while (i < length && ((list[i] >= '0' && list[i] <= '9') || list[i] == ' ')) {
            if (list[i] != ' ') {
                value = value * 10 + static_cast<std::uint32_t>(list[i] - '0');
                if (value > 32767) {
                    value = 32767;
                }
            }
            ++i;
        }
        if (previous != '.' && value > 1) {
            cost *= value;
        }
        previous = '0';
    }
    return cost;
}

constexpr double walk_budget = 1 << 22;

// The w and d of an edit list that is exactly "(1x,Fw.d)" (either case),
// for which the bytes of the one record are known: the blank of 1x is the
// record's carriage control, so what goes out is the field alone.
bool single_f_field(const char* list, std::size_t length, int& w, int& d) {
    const std::string text(list, length);
    if (text.size() < 9 || text[5] < '0' || text[5] > '9' ||
        (text.compare(0, 5, "(1x,f") != 0 && text.compare(0, 5, "(1X,F") != 0 &&
         text.compare(0, 5, "(1x,F") != 0 && text.compare(0, 5, "(1X,f") != 0)) {
        return false;
    }
    char* end = nullptr;
    const long wl = std::strtol(text.c_str() + 5, &end, 10);
    if (end == text.c_str() + 5 || *end != '.' || wl < 1 || wl > 60) {
        return false;
    }
    const char* d_at = end + 1;
    const long dl = std::strtol(d_at, &end, 10);
    if (end == d_at || *d_at < '0' || *d_at > '9' || dl > 60 || std::strcmp(end, ")") != 0) {
        return false;
    }
    w = static_cast<int>(wl);
    d = static_cast<int>(dl);
    return true;
}

float real_value(arith::Real r) {
    return std::bit_cast<float>(r.bits);
}

// The field of a finite value under Fw.d: w characters, either the value
// rounded to d places (at most seven significant digits, zeros beyond them)
// or, when it needs more than w columns, w asterisks.
void check_f_field(const std::string& field, int w, int d, float value) {
    expect(static_cast<int>(field.size()) == w, "an F field of another width than w");
    const double v = value;
    if (field.find_first_not_of('*') == std::string::npos) {
        // Room for a sign, one digit, the point and d digits, and a value
        // well inside the integer digits left: that fits and is no overflow.
        const int integer_digits = w - d - 2;
        const bool clearly_fits =
            integer_digits >= 1 && std::fabs(v) < 0.5 * std::pow(10.0, integer_digits);
        expect(!clearly_fits, "asterisks for a value that fits its F field");
        return;
    }
    expect(field.find('*') == std::string::npos, "an F field partly of asterisks");
    const std::size_t first = field.find_first_not_of(' ');
    expect(first != std::string::npos, "an F field of blanks only");
    const std::string number = field.substr(first);
    const std::size_t point = number.find('.');
    expect(point != std::string::npos, "an F field without its point");
    expect(number.size() - point - 1 == static_cast<std::size_t>(d), "an F field without d digits");
    char* end = nullptr;
    const double shown = std::strtod(number.c_str(), &end);
    expect(*end == '\0', "an F field that is no number");
    const double tolerance = 0.5 * std::pow(10.0, -d) * (1 + 1e-9) + 6e-7 * std::fabs(v);
    expect(std::fabs(shown - v) <= tolerance, "an F field that shows another value");
    expect(number[0] != '-' || v < 0, "a sign on a value that is not negative");
    expect(number[0] == '-' || v >= 0 || shown == 0, "a negative value shown without its sign");
}

void one_statement() {
    arith::formatted_write_begin(0, 0, input.limit, input.list, input.list_length);
    for (unsigned i = 0; i < input.value_count; ++i) {
        arith::formatted_write_real4(input.values[i]);
    }
    arith::formatted_write_end();
}

void statements() {
    one_statement();
    if (input.twice) {
        one_statement();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::uint8_t flags = byte_at(data, size, 0);
    const auto& build = (flags & 1u) != 0 ? arith::arithtest2_build : arith::arithtest_build;
    input.value_count = (flags >> 1) & 7u;
    input.twice = (flags & 0x10u) != 0;
    const arith::fuzz::write_fault fault =
        arith::fuzz::fault_from_bytes(byte_at(data, size, 1), byte_at(data, size, 2));
    input.limit =
        as_int16(static_cast<std::uint16_t>(byte_at(data, size, 3) | byte_at(data, size, 4) << 8));
    std::size_t at = 5;
    for (unsigned i = 0; i < input.value_count; ++i, at += 4) {
        input.values[i].bits = static_cast<std::uint32_t>(byte_at(data, size, at)) |
                               static_cast<std::uint32_t>(byte_at(data, size, at + 1)) << 8 |
                               static_cast<std::uint32_t>(byte_at(data, size, at + 2)) << 16 |
                               static_cast<std::uint32_t>(byte_at(data, size, at + 3)) << 24;
    }
    input.list = at < size ? reinterpret_cast<const char*>(data + at) : nullptr;
    input.list_length = at < size ? size - at : 0;

    if (walk_cost_bound(input.list, input.list_length, 2 * input.value_count) > walk_budget) {
        return -1; // not kept in the corpus
    }
    const arith::fuzz::run_outcome out = arith::fuzz::run_isolated(build, statements, fault);
    // Records go out from a 128-byte buffer and the report in pieces of at
    // most 85 bytes: no single write is ever longer.
    expect(out.longest <= 128, "a write longer than the record buffer");

    int w = 0;
    int d = 0;
    const float value = real_value(input.values[0]);
    if (fault.index == 0 && input.value_count == 1 && !input.twice &&
        input.limit >= static_cast<std::int32_t>(input.list_length) && std::isfinite(value) &&
        single_f_field(input.list, input.list_length, w, d)) {
        // The field, then the line end that closing the unit writes.
        expect(out.out.size() == static_cast<std::size_t>(w) + 2 &&
                   out.out.compare(out.out.size() - 2, 2, "\r\n") == 0,
               "the record of one F item is not its field and a line end");
        check_f_field(out.out.substr(0, static_cast<std::size_t>(w)), w, d, value);
    }
    return 0;
}
