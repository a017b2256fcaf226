// The driver's script parser: any bytes as one line of a script.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_run.hpp"
#include "tools/script.hpp"

namespace {

using arith::fuzz::expect;
namespace script = arith::script;

// What a parsed statement promises the code that runs it.
void check_statement(const script::statement& s) {
    // 7 is the line number the entry point passes to parse_line, so a statement must carry it over
    // unchanged.
    expect(s.line == 7, "the statement names another line");
    switch (s.what) {
    case script::kind::list:
        for (const script::item& it : s.items) {
            // list_write_character takes its length as a signed 32-bit count, and this is the
            // largest value that fits.
            expect(it.text.size() <= 0x7FFFFFFF, "a list text longer than an item can take");
            expect(it.is_text || it.text.empty(), "a real item that carries a text");
        }
        break;
    case script::kind::format:
        for (const script::item& it : s.items) {
            expect(!it.is_text, "a text item in a formatted statement");
        }
        break;
    case script::kind::stop:
    case script::kind::pause:
        expect(s.text.size() <= 0xFFFF, "a stop text longer than 16 bits can count");
        expect(s.has_text || s.text.empty(), "a stop text that is not flagged");
        expect(s.items.empty(), "stop with items");
        break;
    default:
        expect(s.items.empty() && s.text.empty(), "items or text on a statement without them");
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built from pointer and length, so zero bytes in the input stay part of the line.
    const std::string line(reinterpret_cast<const char*>(data), size);
    // One default statement is already in place, so that parse_line is seen to append: a new
    // statement lands at index 1, and a refusal must leave the size at 1.
    std::vector<script::statement> out(1);
    script::parse_error error{};
    const bool ok = script::parse_line(line, 7, out, error);
    // Checked before the result is looked at, so parse_line has to set the line number on success
    // too.
    expect(error.line == 7, "the error names another line");
    if (!ok) {
        expect(out.size() == 1, "a refused line still added a statement");
        expect(!error.message.empty(), "a refused line without a reason");
        return 0;
    }
    expect(out.size() <= 2, "one line gave more than one statement");
    if (out.size() == 2) {
        check_statement(out[1]);
    }
    // The same line parses the same way again.
    std::vector<script::statement> again;
    script::parse_error error2{};
    expect(script::parse_line(line, 7, again, error2), "a line parsed once and refused after");
    // This list began empty, without the placeholder, hence the 1: one parsed statement gives
    // sizes 1 and 2, none gives 0 and 1. Only the counts are compared, not the contents.
    expect(again.size() + 1 == out.size(), "a line gave a different number of statements");
    return 0;
}
