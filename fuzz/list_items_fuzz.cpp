// List-directed items: statements of texts of any length and content and of
// single-precision values, in either build.
//
// Input layout (missing bytes read as 0):
//   byte 0     bit 0: the build (0 arithtest, 1 arithtest2)
//   byte 1     low nibble: the write that fails (0: none)
//   byte 2     bits 0-1: how it fails (ENOSPC, EIO, EPIPE, short)
//   then items, each a tag byte and its operands, by the tag's low two bits:
//     0  a Real: four bytes, little-endian
//     1  a text: a length byte, then that many bytes
//     2  a long text: a 17-bit length (three bytes, little-endian, the top
//        seven bits ignored), then one byte n and n bytes that are repeated
//        to fill the length
//     3  the statement ends here and a new one begins
// Every text is handed over in a block of exactly its length, so that a read
// past its end is caught.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "conout/list_output.hpp"
#include "fuzz_run.hpp"

namespace {

using arith::fuzz::expect;

const std::uint8_t* items = nullptr;
std::size_t items_size = 0;

// What the run handed over, for the checks: the texts of each statement, and
// the values, when the input holds them.
struct handed_over {
    std::vector<std::string> statement_texts; // all texts of each statement, joined
    std::vector<std::uint32_t> reals;
};
handed_over given;

class reader {
  public:
    reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ >= size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::size_t left() const { return at_ < size_ ? size_ - at_ : 0; }
    const std::uint8_t* here() const { return data_ + at_; }
    void skip(std::size_t n) { at_ += n < left() ? n : left(); }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// The block of the text being written. It is held here and not by the call:
// a failed write ends the run in the middle of the item, and the jump back
// to the target passes over the call's frame.
std::unique_ptr<char[]> text;

void put_text(const std::uint8_t* bytes, std::size_t available, std::size_t length) {
    // An exact block, so that the item cannot read past the text unnoticed.
    text.reset(new char[length == 0 ? 1 : length]);
    char* block = text.get();
    if (available == 0) {
        std::memset(block, ' ', length);
    } else {
        for (std::size_t at = 0; at < length; at += available) {
            std::memcpy(block + at, bytes, length - at < available ? length - at : available);
        }
    }
    given.statement_texts.back().append(block, length);
    arith::list_write_character(static_cast<std::int32_t>(length), length == 0 ? nullptr : block);
}

void statements() {
    reader in(items, items_size);
    given.statement_texts.assign(1, std::string());
    given.reals.clear();
    arith::list_write_begin(0, 0);
    while (!in.done()) {
        switch (in.byte() & 3u) {
        case 0: {
            std::uint32_t bits = 0;
            for (unsigned i = 0; i < 4; ++i) {
                bits |= static_cast<std::uint32_t>(in.byte()) << (8 * i);
            }
            given.reals.push_back(bits);
            arith::list_write_real4(arith::Real{bits});
            break;
        }
        case 1: {
            const std::size_t want = in.byte();
            const std::size_t length = want < in.left() ? want : in.left();
            put_text(in.here(), length, length);
            in.skip(length);
            break;
        }
        case 2: {
            std::size_t length = 0;
            for (unsigned i = 0; i < 3; ++i) {
                length |= static_cast<std::size_t>(in.byte()) << (8 * i);
            }
            length &= 0x1FFFFu;
            const std::size_t want = in.byte();
            const std::size_t n = want < in.left() ? want : in.left();
            put_text(in.here(), n, length);
            in.skip(n);
            break;
        }
        default:
            arith::list_write_end();
            given.statement_texts.emplace_back();
            arith::list_write_begin(0, 0);
            break;
        }
    }
    arith::list_write_end();
}

// Texts alone: each statement's texts fill records of 79 columns after the
// carriage control, a statement without text makes one empty record, and
// every record's line end is written before the next record or, for the last
// one, when the unit is closed.
std::string records_of_texts(const std::vector<std::string>& statements) {
    std::string out;
    bool first = true;
    for (const std::string& text : statements) {
        std::size_t at = 0;
        do {
            if (!first) {
                out += "\r\n";
            }
            first = false;
            out.append(text, at, 79);
            at += 79;
        } while (at < text.size());
    }
    return out + "\r\n";
}

// One value alone: a separator blank, then its field: the value to seven
// significant digits in the fixed or the exponent form, or the marker field
// of an infinity or NaN where the build writes one.
void check_real_field(const std::string& out, std::uint32_t bits, bool second_build) {
    expect(out.size() >= 3 && out[0] == ' ' && out.compare(out.size() - 2, 2, "\r\n") == 0,
           "one real item is not a separator, its field and a line end");
    const std::string field = out.substr(1, out.size() - 3);
    const float value = std::bit_cast<float>(bits);
    if (!std::isfinite(value)) {
        if (!second_build) {
            const char* name = std::isinf(value) ? "INF" : bits == 0xFFC00000u ? "IND" : "NAN";
            expect(field == std::string("*#") + name + "*********", "a wrong marker field");
        }
        return;
    }
    const bool exponent_form = field.find('E') != std::string::npos;
    const std::size_t width = exponent_form ? 14 : second_build ? 16 : 17;
    expect(field.size() == width, "a list-directed field of another width");
    if (field.find_first_not_of('*') == std::string::npos) {
        // The one misfit: a negative value of eight integer digits in the
        // 16-column field.
        expect(second_build && value < 0 && std::fabs(value) >= 9999999.0f,
               "asterisks for a value that fits");
        return;
    }
    char* end = nullptr;
    const double shown = std::strtod(field.c_str(), &end);
    expect(*end == '\0', "a list-directed field that is no number");
    const double v = value;
    expect(std::fabs(shown - v) <= 6e-7 * std::fabs(v), "a field that shows another value");
    expect((field.find('-') != std::string::npos &&
            field.find('-') < field.find_first_of("0123456789.")) == (v < 0),
           "a field whose sign is not the value's");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    reader header(data, size);
    const std::uint8_t flags = header.byte();
    const std::uint8_t which = header.byte();
    const std::uint8_t kind = header.byte();
    const auto& build = (flags & 1u) != 0 ? arith::arithtest2_build : arith::arithtest_build;
    const arith::fuzz::write_fault fault = arith::fuzz::fault_from_bytes(which, kind);
    items = header.here();
    items_size = header.left();

    const arith::fuzz::run_outcome out = arith::fuzz::run_isolated(build, statements, fault);
    text.reset();
    if (fault.index != 0) {
        expect(out.longest <= 85, "a write longer than a record or a report piece");
        return 0;
    }
    // A list-directed record holds 80 columns, the first of them the carriage
    // control: no item and no piece of text goes out in a write of more than
    // 79 bytes.
    expect(out.longest <= 79, "a list-directed record longer than 80 columns");
    if (given.reals.empty()) {
        expect(out.out == records_of_texts(given.statement_texts),
               "texts not laid into 79-column records");
    } else if (given.reals.size() == 1 && given.statement_texts.size() == 1 &&
               given.statement_texts[0].empty()) {
        check_real_field(out.out, given.reals[0], (flags & 1u) != 0);
    }
    return 0;
}
