/*
 * Puts each pattern through two decimal conversions and three arithmetic operations, and either
 * folds the results into five digests or prints them. Both uses call the same convert, operate and
 * partner_of, so a shown line tells of the values that the digest takes. For the digests, each
 * result is first laid out as a byte record, wider numbers low byte first, which keeps the host's
 * byte order out of them.
 */
#include "number_paths.hpp"

#include "base/build.hpp"
#include "numfmt/conversion.hpp"
#include "numfmt/widen.hpp"
#include "realops/engine.hpp"
#include "realops/extended.hpp"
#include "shown_bytes.hpp"

namespace arith::exhaustive {

const char* const number_path_names[number_path_count] = {
    "conversion arithtest", "conversion arithtest2", "multiply", "divide", "add"};

namespace {

// Indexed by path number, so the order must be that of paths 0 and 1 in the names above.
const build_description* const conversion_builds[2] = {&arithtest_build, &arithtest2_build};

conversion_result convert(std::uint32_t real, const build_description& build) {
    return to_decimal_digits_bits(double_bits_from_real(real), build);
}

// What each path takes of one pattern, in the order it takes it.
constexpr unsigned conversion_bytes = 2 + sizeof(decimal_digits::digits) + 3;
// Four bytes of the value and one of flags.
constexpr unsigned arith_bytes = 5;

// Byte 0 tells number from marker and byte 1 is the count; the digit area follows, and the last
// three bytes are the exponent, low byte first, and the sign. An exponent of -2 is stored as FE
// FF.
void conversion_record(const conversion_result& r, unsigned char* b) {
    b[0] = r.ok ? 1 : 0;
    b[1] = r.record.count;
    for (unsigned i = 0; i < sizeof r.record.digits; ++i) {
        b[2 + i] = static_cast<unsigned char>(r.record.digits[i]);
    }
    const auto exponent = static_cast<std::uint16_t>(r.record.exponent);
    b[conversion_bytes - 3] = static_cast<unsigned char>(exponent);
    b[conversion_bytes - 2] = static_cast<unsigned char>(exponent >> 8);
    b[conversion_bytes - 1] = static_cast<unsigned char>(r.record.sign);
}

void arith_record(arith_result r, unsigned char* b) {
    for (unsigned i = 0; i < 4; ++i) {
        b[i] = static_cast<unsigned char>(r.value.bits >> (8 * i));
    }
    b[4] = static_cast<unsigned char>(r.flags);
}

// The second operand of each pattern: another pattern of any class, drawn
// from the first by a fixed mix, and a divisor from all 32 bits of Integer.
std::uint32_t partner_of(std::uint32_t p) {
    // Unsigned products wrap modulo 2^32. Both multipliers are odd and the shift step can be
    // undone, so different patterns have different partners; pattern 0 has partner 0, and so a
    // zero divisor.
    std::uint32_t x = p * 0x9E3779B9u;
    x ^= x >> 15;
    return x * 0x85EBCA6Bu;
}

// Takes the path numbers 2 to 4; whatever is neither 2 nor 3 is added.
arith_result operate(unsigned path, std::uint32_t real) {
    const arith_engine& software = software_engine();
    const std::uint32_t other = partner_of(real);
    if (path == 2) {
        return software.multiply(Real{real}, Real{other});
    }
    if (path == 3) {
        // The partner's bits are read as a signed integer here, not as a Real: FFFFFFFF divides by
        // -1.
        return software.divide(Real{real}, extended_from_integer(static_cast<std::int32_t>(other)));
    }
    return software.add(Real{real}, Real{other});
}

} // namespace

// The five digests take their bytes side by side: each byte of a digest
// waits for the one before, and five such chains interleaved keep the
// processor busy where one alone would leave it waiting.
void digest_number_paths(const slice_patterns& patterns, fnv_digest* out) {
    // Starts from the states in `out` and writes them back at the end, so calls on successive
    // patterns carry the same digests on.
    std::uint64_t state[number_path_count];
    for (unsigned path = 0; path < number_path_count; ++path) {
        state[path] = out[path].state;
    }
    // Must stay the same step as fnv_digest::add_byte, or these digests no longer match ones made
    // through it.
    const auto step = [](std::uint64_t s, unsigned char byte) {
        return (s ^ byte) * fnv_digest::prime;
    };
    unsigned char conversion[2][conversion_bytes];
    unsigned char arith[3][arith_bytes];
    for (std::uint64_t i = 0; i < patterns.count; ++i) {
        const std::uint32_t real = patterns[i];
        conversion_record(convert(real, arithtest_build), conversion[0]);
        conversion_record(convert(real, arithtest2_build), conversion[1]);
        for (unsigned path = 2; path < number_path_count; ++path) {
            arith_record(operate(path, real), arith[path - 2]);
        }
        // Interleaving changes no result, as each digest still takes the bytes of its own record
        // in order.
        for (unsigned b = 0; b < arith_bytes; ++b) {
            state[0] = step(state[0], conversion[0][b]);
            state[1] = step(state[1], conversion[1][b]);
            state[2] = step(state[2], arith[0][b]);
            state[3] = step(state[3], arith[1][b]);
            state[4] = step(state[4], arith[2][b]);
        }
        // The arithmetic records are used up; the conversions go on from the same byte. Their
        // records are never shorter than 5 bytes, since the fields around the digits alone take 2
        // + 3.
        for (unsigned b = arith_bytes; b < conversion_bytes; ++b) {
            state[0] = step(state[0], conversion[0][b]);
            state[1] = step(state[1], conversion[1][b]);
        }
    }
    for (unsigned path = 0; path < number_path_count; ++path) {
        out[path].state = state[path];
    }
}

void show_number_path(unsigned path, const slice_patterns& patterns, std::FILE* to) {
    static const char operator_sign[number_path_count] = {' ', ' ', '*', '/', '+'};
    for (std::uint64_t i = 0; i < patterns.count; ++i) {
        const std::uint32_t real = patterns[i];
        if (path < 2) {
            const conversion_result r = convert(real, *conversion_builds[path]);
            std::fprintf(to, "%08X %s count %u digits ", static_cast<unsigned>(real),
                         r.ok ? "number" : "marker", static_cast<unsigned>(r.record.count));
            print_quoted(to, r.record.digits, sizeof r.record.digits);
            std::fprintf(to, " exponent %d sign ", static_cast<int>(r.record.exponent));
            print_quoted(to, &r.record.sign, 1);
        } else {
            const std::uint32_t other = partner_of(real);
            const arith_result r = operate(path, real);
            // The divisor is printed in decimal because it is an integer: partner FFFFFFFE shows
            // as -2. The other operands are shown as patterns.
            if (path == 3) {
                std::fprintf(to, "%08X / %ld", static_cast<unsigned>(real),
                             static_cast<long>(static_cast<std::int32_t>(other)));
            } else {
                std::fprintf(to, "%08X %c %08X", static_cast<unsigned>(real), operator_sign[path],
                             static_cast<unsigned>(other));
            }
            std::fprintf(to, " = %08X flags %02X", static_cast<unsigned>(r.value.bits), r.flags);
        }
        std::fputc('\n', to);
    }
}

} // namespace arith::exhaustive
