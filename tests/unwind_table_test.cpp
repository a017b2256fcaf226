// The unwind tables of the programs as linked: the .eh_frame section of each
// must end in the zero-length entry that terminates it. Without it the
// unwinder walks past the table into whatever follows, and the first
// exception thrown, even one caught a frame above, ends the process with a
// crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/files.hpp"
#include "support/process.hpp"

namespace arith {
namespace {

struct section {
    std::uint64_t offset;
    std::uint64_t size;
};

std::uint64_t little_endian(const std::vector<unsigned char>& bytes, std::uint64_t at,
                            unsigned width) {
    std::uint64_t value = 0;
    for (unsigned i = width; i > 0; --i) {
        value = value << 8U | bytes.at(at + i - 1);
    }
    return value;
}

// The named section of a little-endian ELF file of either class.
std::optional<section> find_section(const std::vector<unsigned char>& elf,
                                    const std::string& name) {
    if (elf.size() < 64 || elf[0] != 0x7F || elf[1] != 'E' || elf[2] != 'L' || elf[3] != 'F' ||
        elf[5] != 1) {
        return std::nullopt;
    }
    const bool wide = elf[4] == 2;
    const unsigned word = wide ? 8 : 4;
    const std::uint64_t table = little_endian(elf, wide ? 0x28 : 0x20, word);
    const std::uint64_t entry_size = little_endian(elf, wide ? 0x3A : 0x2E, 2);
    const std::uint64_t count = little_endian(elf, wide ? 0x3C : 0x30, 2);
    const std::uint64_t names_index = little_endian(elf, wide ? 0x3E : 0x32, 2);
    // Within a section header: the name's offset, then (after the type, the
    // flags and the address) the file offset and the size.
    const std::uint64_t offset_at = wide ? 0x18 : 0x10;
    auto header = [&](std::uint64_t i) { return table + i * entry_size; };
    const std::uint64_t names = little_endian(elf, header(names_index) + offset_at, word);
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t name_at = names + little_endian(elf, header(i), 4);
        std::string here;
        for (std::uint64_t p = name_at; p < elf.size() && elf[p] != 0; ++p) {
            here.push_back(static_cast<char>(elf[p]));
        }
        if (here == name) {
            return section{little_endian(elf, header(i) + offset_at, word),
                           little_endian(elf, header(i) + offset_at + word, word)};
        }
    }
    return std::nullopt;
}

// Walks the entries of .eh_frame by their lengths: the offset of the first
// zero-length entry, or the offset where the walk left the section.
std::uint64_t terminator_offset(const std::vector<unsigned char>& elf, const section& frames) {
    std::uint64_t at = 0;
    while (at + 4 <= frames.size) {
        const std::uint64_t length = little_endian(elf, frames.offset + at, 4);
        if (length == 0) {
            return at;
        }
        if (length == 0xFFFFFFFF) {
            at += 12 + little_endian(elf, frames.offset + at + 4, 8);
        } else {
            at += 4 + length;
        }
    }
    return at;
}

// The program's bytes; none when it cannot be read.
std::vector<unsigned char> read_program(const std::string& path) {
    const std::optional<std::string> bytes = test_support::file_bytes(path);
    if (!bytes.has_value()) {
        return {};
    }
    return {bytes->begin(), bytes->end()};
}

TEST(UnwindTable, EveryProgramEndsItsFrameTableWithTheTerminator) {
    for (const std::string& path : {test_support::arithtest_path(), test_support::arithtest2_path(),
                                    test_support::arithscript_path()}) {
        const std::vector<unsigned char> elf = read_program(path);
        ASSERT_FALSE(elf.empty()) << path;
        const std::optional<section> frames = find_section(elf, ".eh_frame");
        ASSERT_TRUE(frames.has_value()) << path;
        ASSERT_GE(frames->size, 4U) << path;
        ASSERT_LE(frames->offset + frames->size, elf.size()) << path;
        // The terminator is the last four bytes, and nothing before it is one.
        EXPECT_EQ(terminator_offset(elf, *frames), frames->size - 4) << path;
    }
}

// True when one of the ELF file's symbol-name tables (the static one and the
// dynamic one) holds `name`.
bool names_symbol(const std::vector<unsigned char>& elf, const std::string& name) {
    for (const char* table : {".strtab", ".dynstr"}) {
        const std::optional<section> names = find_section(elf, table);
        if (!names.has_value() || names->offset + names->size > elf.size()) {
            continue;
        }
        const auto begin = elf.begin() + static_cast<std::ptrdiff_t>(names->offset);
        const auto end = begin + static_cast<std::ptrdiff_t>(names->size);
        // Each name stands between two NUL bytes.
        std::vector<unsigned char> wanted{0};
        wanted.insert(wanted.end(), name.begin(), name.end());
        wanted.push_back(0);
        if (std::search(begin, end, wanted.begin(), wanted.end()) != end) {
            return true;
        }
    }
    return false;
}

// The two programs cannot throw or catch: no code of theirs reaches the C++
// library's throw, so the linker takes none in (in the static build that is
// the whole program). The driver catches every exception, which shows that
// the search finds such a name where it is.
TEST(UnwindTable, TheProgramsLinkNoThrowAndTheDriverCatches) {
    for (const std::string& path :
         {test_support::arithtest_path(), test_support::arithtest2_path()}) {
        const std::vector<unsigned char> elf = read_program(path);
        ASSERT_TRUE(find_section(elf, ".strtab").has_value() ||
                    find_section(elf, ".dynstr").has_value())
            << path;
        EXPECT_FALSE(names_symbol(elf, "__cxa_throw")) << path;
        EXPECT_FALSE(names_symbol(elf, "__cxa_begin_catch")) << path;
    }
    EXPECT_TRUE(names_symbol(read_program(test_support::arithscript_path()), "__cxa_begin_catch"));
}

} // namespace
} // namespace arith
