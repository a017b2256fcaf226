// A sweep over the single-precision patterns, sampled at a fixed prime stride
// over all 2^32 of them (every exponent field and both signs) and more densely
// in the exponent fields 0, 1, 254 and 255, through the list-directed real
// item and through F fields under several edit lists, in both builds.
//
// Every record is checked for properties that any correct field has and
// that a wrong layout breaks: its width, the characters it may hold, its
// shape (digits after the point, exponent digits, no stray leading zero),
// its sign, the choice of form, the asterisks of a field that cannot hold
// the value, and its value re-read from the text, which lies within half a
// unit of the seventh significant digit (or of the last place of an F field)
// of the exact value.
//
// ARITH_LONG_RUN=1 samples about ten times as many patterns; builds with
// AddressSanitizer sample about a tenth as many.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/build.hpp"
#include "conout/formatted_output.hpp"
#include "conout/list_output.hpp"
#include "realops/real.hpp"
#include "support/capture.hpp"
#include "support/long_run.hpp"
#include "support/marker_names.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define ARITH_SWEEP_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ARITH_SWEEP_SANITIZED 1
#endif
#endif
#ifndef ARITH_SWEEP_SANITIZED
#define ARITH_SWEEP_SANITIZED 0
#endif

namespace arith {
namespace {

using test_support::console_capture;
using test_support::long_run;

constexpr int max_reported = 10;

// ---------------------------------------------------------------------------
// The patterns.

// Primes, so that the samples fall on every residue of the fraction's low
// bits rather than on a few.
std::uint32_t main_stride() {
    if (long_run()) {
        return 293;
    }
    return ARITH_SWEEP_SANITIZED ? 24593 : 2861;
}

std::uint32_t edge_field_stride() {
    if (long_run()) {
        return 101;
    }
    return ARITH_SWEEP_SANITIZED ? 8191 : 1021;
}

std::vector<std::uint32_t> sweep_patterns() {
    std::vector<std::uint32_t> patterns;
    const std::uint64_t stride = main_stride();
    for (std::uint64_t p = 0; p <= 0xFFFFFFFFull; p += stride) {
        patterns.push_back(static_cast<std::uint32_t>(p));
    }
    // Zero and the subnormals, the smallest normals, the largest normals,
    // the infinities and NaNs: a denser sample, and the first and last
    // fractions of each field.
    constexpr std::uint32_t fractions = 1u << 23;
    for (const std::uint32_t field : {0u, 1u, 254u, 255u}) {
        for (const std::uint32_t sign : {0u, 0x80000000u}) {
            const std::uint32_t base = sign | (field << 23);
            for (std::uint32_t f = 0; f < fractions; f += edge_field_stride()) {
                patterns.push_back(base | f);
            }
            for (std::uint32_t f = 0; f < 64; ++f) {
                patterns.push_back(base | f);
                patterns.push_back(base | (fractions - 1 - f));
                patterns.push_back(base | (fractions / 2 + f)); // the quiet bit alone
            }
        }
    }
    return patterns;
}

// ---------------------------------------------------------------------------
// The exact value and its decimal exponent.

struct value_facts {
    std::uint32_t bits;
    double value; // the single widened, exactly
    bool negative;
    bool finite;
    bool zero;
    int decimal_exponent; // E with 10^(E-1) <= |value| < 10^E
    std::string marker;   // for an infinity or NaN: "#INF", "#IND" or "#NAN"
};

// The doubles nearest 10^j. A single is never strictly between 10^j and the
// double nearest it (it would then be a nearer double), so comparing a
// widened single with these gives the exact decimal exponent.
constexpr int lowest_power = -55;
constexpr int highest_power = 40;

std::vector<double> make_decimal_thresholds() {
    std::vector<double> powers;
    for (int j = lowest_power; j <= highest_power; ++j) {
        char text[16];
        std::snprintf(text, sizeof text, "1e%d", j);
        powers.push_back(std::strtod(text, nullptr));
    }
    return powers;
}

const std::vector<double> decimal_thresholds = make_decimal_thresholds();

double power_of_ten(int j) {
    return decimal_thresholds[static_cast<std::size_t>(j - lowest_power)];
}

value_facts facts_of(std::uint32_t bits, const build_description& build) {
    value_facts f{};
    f.bits = bits;
    f.value = static_cast<double>(std::bit_cast<float>(bits));
    f.negative = (bits & 0x80000000u) != 0;
    const std::uint32_t field = (bits >> 23) & 0xFFu;
    f.finite = field != 0xFF;
    f.zero = (bits & 0x7FFFFFFFu) == 0;
    if (!f.finite) {
        f.marker = std::string("#") + test_support::marker_name_of_single(bits, build);
        return f;
    }
    if (!f.zero) {
        const double magnitude = std::fabs(f.value);
        int e = lowest_power;
        while (e <= highest_power && magnitude >= power_of_ten(e)) {
            ++e;
        }
        f.decimal_exponent = e;
    }
    return f;
}

// ---------------------------------------------------------------------------
// Reading a field.

bool field_character(char c) {
    switch (c) {
    case ' ':
    case '.':
    case '-':
    case '+':
    case 'E':
    case '*':
    case '#':
    case 'I':
    case 'N':
    case 'F':
    case 'D':
    case 'A':
        return true;
    default:
        return c >= '0' && c <= '9';
    }
}

bool all_of(const std::string& text, char c) {
    return std::all_of(text.begin(), text.end(), [c](char x) { return x == c; });
}

// A number field: blanks, an optional "-", integer digits, ".", fraction
// digits, and optionally "E", a sign and exponent digits.
struct number_shape {
    bool valid = false;
    bool minus = false;
    std::string integer_digits;
    std::string fraction_digits;
    bool has_exponent = false;
    std::string exponent_digits;
    double value = 0.0;
};

number_shape read_number(const std::string& field) {
    number_shape shape;
    std::size_t at = 0;
    while (at < field.size() && field[at] == ' ') {
        ++at;
    }
    const std::size_t start = at;
    if (at < field.size() && field[at] == '-') {
        shape.minus = true;
        ++at;
    }
    auto digits = [&](std::string& out) {
        while (at < field.size() && field[at] >= '0' && field[at] <= '9') {
            out.push_back(field[at++]);
        }
    };
    digits(shape.integer_digits);
    if (at >= field.size() || field[at] != '.') {
        return shape;
    }
    ++at;
    digits(shape.fraction_digits);
    if (at < field.size() && field[at] == 'E') {
        ++at;
        if (at >= field.size() || (field[at] != '+' && field[at] != '-')) {
            return shape;
        }
        ++at;
        shape.has_exponent = true;
        digits(shape.exponent_digits);
        if (shape.exponent_digits.empty()) {
            return shape;
        }
    }
    if (at != field.size()) {
        return shape;
    }
    char* end = nullptr;
    const std::string text = field.substr(start);
    shape.value = std::strtod(text.c_str(), &end);
    shape.valid = end == text.c_str() + text.size();
    return shape;
}

// Digit positions past the seventh significant digit hold "0".
bool zeros_past_seventh_digit(const number_shape& shape) {
    const std::string all = shape.integer_digits + shape.fraction_digits;
    int significant = 0;
    for (const char c : all) {
        if (significant == 0 && c == '0') {
            continue;
        }
        ++significant;
        if (significant > 7 && c != '0') {
            return false;
        }
    }
    return true;
}

bool shows_non_zero(const number_shape& shape) {
    const std::string all = shape.integer_digits + shape.fraction_digits;
    return all.find_first_not_of('0') != std::string::npos;
}

// Within half a unit of the given place of the exact value. The small
// allowance covers the conversion's error in the sixteenth digit and the
// double that the text is read into.
bool within_half_unit(double shown, double exact, double unit) {
    const long double difference =
        std::fabs(static_cast<long double>(shown) - static_cast<long double>(exact));
    return difference <= 0.5L * static_cast<long double>(unit) * (1.0L + 1e-6L);
}

// ---------------------------------------------------------------------------
// The list-directed field.

// An empty string when the field is right, else what is wrong.
std::string list_field_fault(const std::string& field, const value_facts& v,
                             const build_description& build) {
    const bool octal = build.method == conversion_method::octal_powers;
    if (!std::all_of(field.begin(), field.end(), field_character)) {
        return "character a field cannot hold";
    }
    if (!v.finite) {
        if (octal) {
            const std::string expected = std::string("*") + v.marker + std::string(9, '*');
            return field == expected ? "" : "marker field, expected " + expected;
        }
        if (field.size() != 16 && field.size() != 14) {
            return "width";
        }
        return field.find(v.marker) != std::string::npos ? "" : "marker name missing";
    }
    if (v.zero) {
        const std::string expected = octal ? std::string(9, ' ') + ".0000000" : " 0.000000E+000";
        return field == expected ? "" : "zero, expected '" + expected + "'";
    }
    const double magnitude = std::fabs(v.value);
    const bool eight_integer_digits = magnitude >= 1e7 && magnitude < 1e8;
    if (!octal && v.negative && eight_integer_digits) {
        // One column more than the fixed field holds.
        return field == std::string(16, '*') ? "" : "expected sixteen asterisks";
    }
    const number_shape shape = read_number(field);
    if (!shape.valid) {
        return "not a number field";
    }
    if (shape.minus != v.negative) {
        return "sign";
    }
    const double shown = std::fabs(shape.value);
    const bool fixed = shown >= 1.0 && shown < 1e8;
    if (fixed) {
        if (field.size() != static_cast<std::size_t>(octal ? 17 : 16)) {
            return "fixed-form width";
        }
        if (shape.has_exponent || shape.fraction_digits.size() != 7 ||
            shape.integer_digits.empty() || shape.integer_digits[0] == '0') {
            return "fixed-form shape";
        }
    } else {
        if (field.size() != 14) {
            return "exponent-form width";
        }
        if (!shape.has_exponent || shape.integer_digits.size() != 1 ||
            shape.integer_digits[0] == '0' || shape.fraction_digits.size() != 6 ||
            shape.exponent_digits.size() != 3) {
            return "exponent-form shape";
        }
    }
    if (!zeros_past_seventh_digit(shape)) {
        return "digit past the seventh";
    }
    if (!within_half_unit(shown, magnitude, power_of_ten(v.decimal_exponent - 7))) {
        return "value not within half a unit of the seventh digit";
    }
    return "";
}

// ---------------------------------------------------------------------------
// The F field.

std::size_t decimal_length(double magnitude) {
    // Integer digits of a magnitude below 10^40 (0 below 1).
    std::size_t digits = 0;
    while (digits < 40 && magnitude >= power_of_ten(static_cast<int>(digits))) {
        ++digits;
    }
    return digits;
}

std::string f_field_fault(const std::string& field, const value_facts& v, int w, int d,
                          const build_description& build) {
    const bool octal = build.method == conversion_method::octal_powers;
    if (field.size() != static_cast<std::size_t>(w)) {
        return "width";
    }
    if (!std::all_of(field.begin(), field.end(), field_character)) {
        return "character a field cannot hold";
    }
    if (!v.finite) {
        if (!octal) {
            return ""; // laid out as if the marker were digits: any field of width w
        }
        std::string expected = std::string("*") + v.marker;
        expected.resize(static_cast<std::size_t>(w), '*');
        return field == expected ? "" : "marker field, expected " + expected;
    }

    // The place that bounds the error: the last one shown, or the seventh
    // significant digit when that comes first.
    const double magnitude = std::fabs(v.value);
    const double unit = v.zero ? power_of_ten(-d)
                               : std::max(power_of_ten(-d), power_of_ten(v.decimal_exponent - 7));
    const double tolerance = 0.5 * unit * (1.0 + 1e-6);
    // Whether a sign is written: the value does not round to zero at d places.
    const bool sign_surely = v.negative && magnitude > 0.5 * power_of_ten(-d) * (1.0 + 1e-6);
    const bool sign_maybe = v.negative && magnitude >= 0.5 * power_of_ten(-d) * (1.0 - 1e-6);
    // The columns it needs: sign, integer digits (at least one when d is 0),
    // the point and d digits, for the smallest and largest value it may show.
    const std::size_t least_integer =
        std::max<std::size_t>(decimal_length(std::max(0.0, magnitude - tolerance)), d == 0 ? 1 : 0);
    const std::size_t most_integer =
        std::max<std::size_t>(decimal_length(magnitude + tolerance), d == 0 ? 1 : 0);
    const std::size_t least =
        (sign_surely ? 1 : 0) + least_integer + 1 + static_cast<std::size_t>(d);
    const std::size_t most = (sign_maybe ? 1 : 0) + most_integer + 1 + static_cast<std::size_t>(d);

    if (all_of(field, '*')) {
        return most > static_cast<std::size_t>(w) ? "" : "asterisks for a value that fits";
    }
    if (least > static_cast<std::size_t>(w)) {
        return "no asterisks for a value that does not fit";
    }
    const number_shape shape = read_number(field);
    if (!shape.valid || shape.has_exponent) {
        return "not an F field";
    }
    if (shape.fraction_digits.size() != static_cast<std::size_t>(d)) {
        return "digits after the point";
    }
    // No zero in front of the point, except the one digit of an F w.0 field
    // whose value rounds to zero.
    if (!shape.integer_digits.empty() && shape.integer_digits[0] == '0' &&
        !(d == 0 && shape.integer_digits == "0")) {
        return "leading zero";
    }
    if (shape.integer_digits.empty() && d == 0) {
        return "no digit at all";
    }
    if (shape.minus != (v.negative && shows_non_zero(shape))) {
        return "sign";
    }
    if (!zeros_past_seventh_digit(shape)) {
        return "digit past the seventh";
    }
    if (!within_half_unit(std::fabs(shape.value), magnitude, unit)) {
        return "value not within half a unit";
    }
    return "";
}

// ---------------------------------------------------------------------------
// The statements.

struct edit_list_case {
    const char* text;
    int w;
    int d;
    bool leading_blank;  // "1x" first: the blank is the record's control character
    std::uint32_t every; // run for every n-th pattern (the wide fields cost most)
};

const edit_list_case edit_lists[] = {
    {"(1x,f8.3)", 8, 3, true, 1},     {"(1X,F3.1)", 3, 1, true, 1},
    {"(1x,f20.10)", 20, 10, true, 2}, {"(1x,f1.0)", 1, 0, true, 4},
    {"(1x,f5.0)", 5, 0, true, 2},     {"(1x,f12.3)", 12, 3, true, 2},
    {"(1x,f45.40)", 45, 40, true, 4}, {"(1x,f200.0)", 200, 0, true, 16},
    {"(f3.1)", 3, 1, false, 2},
};

// The bytes written in place of a record's first character, after an earlier
// record: the character is known for "1" and "0" only.
struct control_decoded {
    bool ok;
    char first; // 0 when it was a blank or any other character
    std::string rest;
};

control_decoded decode_control(const std::string& bytes) {
    static const char form_feed[] = "\r\n\x0c\x08 \r";
    if (bytes.compare(0, 6, form_feed) == 0) {
        return {true, '1', bytes.substr(6)};
    }
    if (bytes.compare(0, 3, "\r\n\n") == 0) {
        return {true, '0', bytes.substr(3)};
    }
    if (bytes.compare(0, 2, "\r\n") == 0) {
        return {true, 0, bytes.substr(2)};
    }
    return {false, 0, bytes};
}

class sweep_report {
  public:
    explicit sweep_report(const char* build) : build_(build) {}

    void fault(const std::string& what, const char* statement, std::uint32_t bits,
               const std::string& bytes) {
        if (++faults_ <= max_reported) {
            std::string shown;
            for (const char c : bytes) {
                if (c >= ' ' && c <= '~') {
                    shown.push_back(c);
                } else {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(c));
                    shown += escape;
                }
            }
            std::printf("[%s] %s, %08X (%.9g): %s: \"%s\"\n", build_, statement,
                        static_cast<unsigned>(bits),
                        static_cast<double>(std::bit_cast<float>(bits)), what.c_str(),
                        shown.c_str());
        }
    }
    int faults() const { return faults_; }

  private:
    const char* build_;
    int faults_ = 0;
};

// The checks themselves: the fields the builds must write pass, and fields
// with one thing wrong are caught.
TEST(RealSweep, ChecksRejectWrongFields) {
    struct field_case {
        const build_description* build;
        std::uint32_t bits;
        int w; // 0 for a list-directed field
        int d;
        std::string field;
        bool right;
    };
    const build_description* const a = &arithtest_build;
    const build_description* const b = &arithtest2_build;
    const std::string eight(8, ' ');
    const field_case cases[] = {
        // List-directed: 4.5, 0.5, zero, -12345678, an infinity.
        {a, 0x40900000, 0, 0, eight + "4.5000000", true},
        {b, 0x40900000, 0, 0, "       4.5000000", true},
        {a, 0x40900000, 0, 0, "       4.5000000", false},  // arithtest2's width
        {a, 0x40900000, 0, 0, eight + "4.5000001", false}, // an eighth digit
        {a, 0x40900000, 0, 0, eight + "4.5100000", false}, // value
        {a, 0x40900000, 0, 0, "       45.0000000", false}, // point misplaced
        {a, 0x40900000, 0, 0, "        4.500000", false},  // six places
        {a, 0x40900000, 0, 0, " 4.500000E+000", false},    // exponent form for 4.5
        {a, 0x40900000, 0, 0, "       -4.5000000", false}, // sign
        {a, 0x40900000, 0, 0, "       x4.5000000", false}, // character
        {a, 0x3F000000, 0, 0, " 5.000000E-001", true},
        {a, 0x3F000000, 0, 0, " 0.500000E+000", false},   // not normalized
        {a, 0x3F000000, 0, 0, "  5.000000E-01", false},   // two exponent digits
        {a, 0x3F000000, 0, 0, "        .5000000", false}, // fixed form below 1
        {a, 0x00000000, 0, 0, std::string(9, ' ') + ".0000000", true},
        {b, 0x80000000, 0, 0, " 0.000000E+000", true},
        {b, 0x00000000, 0, 0, std::string(9, ' ') + ".0000000", false},
        {a, 0xCB3C614E, 0, 0, "-12345680.0000000", true},
        {b, 0xCB3C614E, 0, 0, std::string(16, '*'), true},
        {b, 0xCB3C614E, 0, 0, "-12345680.000000", false},
        {b, 0x4B3C614E, 0, 0, std::string(16, '*'), false},
        {a, 0x7F800000, 0, 0, "*#INF*********", true},
        {a, 0x7F800000, 0, 0, "*#NAN*********", false},
        {a, 0x7FC00000, 0, 0, "*#NAN*********", true},
        {a, 0xFFC00000, 0, 0, "*#IND*********", true},
        {b, 0x7FC00000, 0, 0, "       1.#NAN000", false},
        // F8.3 and F5.0.
        {a, 0x40900000, 8, 3, "   4.500", true},
        {a, 0x40900000, 8, 3, "   4.501", false}, // value
        {a, 0x40900000, 8, 3, "    4.50", false}, // places
        {a, 0x40900000, 8, 3, "  04.500", false}, // leading zero
        {a, 0x40900000, 8, 3, "  4.500 ", false}, // trailing blank
        {a, 0x40900000, 8, 3, "  4.500", false},  // width
        {a, 0x40900000, 8, 3, "********", false}, // it fits
        {a, 0x4640E6B6, 8, 3, "********", true},  // 12345.678 needs nine columns
        {a, 0x4640E6B6, 8, 3, "12345.68", false},
        {a, 0xB9D1B717, 8, 3, "    .000", true}, // -0.0004
        {a, 0xB9D1B717, 8, 3, "   -.000", false},
        {a, 0xBA1D4952, 8, 3, "   -.001", true}, // -0.0006
        {a, 0xBA1D4952, 8, 3, "    .001", false},
        {a, 0x3D800000, 8, 3, "    .063", true}, // 0.0625
        {a, 0x3D800000, 8, 3, "   0.063", false},
        {a, 0x3F000000, 5, 0, "   1.", true},
        {a, 0x3F000000, 5, 0, "    1", false},
        {a, 0x7F800000, 8, 3, "*#INF***", true},
        {a, 0x7F800000, 3, 1, "*#I", true},
        {a, 0x7F800000, 8, 3, "********", false},
    };
    for (const field_case& c : cases) {
        const value_facts v = facts_of(c.bits, *c.build);
        const std::string fault = c.w == 0 ? list_field_fault(c.field, v, *c.build)
                                           : f_field_fault(c.field, v, c.w, c.d, *c.build);
        EXPECT_EQ(fault.empty(), c.right)
            << c.build->name << " " << std::hex << c.bits << " '" << c.field << "': " << fault;
    }
}

TEST(RealSweep, ListAndFFieldsOverSampledPatterns) {
    const std::vector<std::uint32_t> patterns = sweep_patterns();
    std::uint64_t statements = 0;
    for (const build_description* build : {&arithtest_build, &arithtest2_build}) {
        sweep_report report(build->name);
        console_capture capture(*build);
        // A first record, so that every later one starts with its control bytes.
        list_write_begin(0, 0);
        list_write_end();

        for (std::size_t index = 0; index < patterns.size(); ++index) {
            const std::uint32_t bits = patterns[index];
            const value_facts v = facts_of(bits, *build);

            capture.clear();
            list_write_begin(0, 0);
            list_write_real4(Real{bits});
            list_write_end();
            ++statements;
            const std::string list_bytes = capture.bytes();
            if (list_bytes.compare(0, 3, "\r\n ") != 0) {
                report.fault("no line end and separator", "list", bits, list_bytes);
            } else {
                const std::string fault = list_field_fault(list_bytes.substr(3), v, *build);
                if (!fault.empty()) {
                    report.fault(fault, "list", bits, list_bytes);
                }
            }

            std::size_t phase = 0;
            for (const edit_list_case& e : edit_lists) {
                // Each sampled list takes its own share of the patterns.
                if ((index + phase++) % e.every != 0) {
                    continue;
                }
                capture.clear();
                formatted_write_begin(0, 0, 32767, e.text, std::strlen(e.text));
                formatted_write_real4(Real{bits});
                formatted_write_end();
                ++statements;
                const control_decoded record = decode_control(capture.bytes());
                if (!record.ok) {
                    report.fault("no control bytes", e.text, bits, capture.bytes());
                    continue;
                }
                std::string fault;
                if (e.leading_blank) {
                    if (record.first != 0) {
                        fault = "control character of the 1x blank";
                    } else {
                        fault = f_field_fault(record.rest, v, e.w, e.d, *build);
                    }
                } else if (record.first != 0) {
                    // The field's first character became the control bytes.
                    fault = f_field_fault(record.first + record.rest, v, e.w, e.d, *build);
                } else if (record.rest.size() != static_cast<std::size_t>(e.w - 1)) {
                    fault = "width";
                } else if (!std::all_of(record.rest.begin(), record.rest.end(), field_character)) {
                    fault = "character a field cannot hold";
                }
                if (!fault.empty()) {
                    report.fault(fault, e.text, bits, capture.bytes());
                }
            }
        }
        EXPECT_EQ(report.faults(), 0) << build->name;
    }
    std::printf("%zu patterns per build, %llu statements in all\n", patterns.size(),
                static_cast<unsigned long long>(statements));
}

} // namespace
} // namespace arith
