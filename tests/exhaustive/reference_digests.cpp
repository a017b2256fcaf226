/*
 * Reads a text file of digests into an array of path digests and a flat table of slice digests,
 * and prints slice lines in the same layout. Lines are built up character by character; past notes
 * and empty lines, the first all_path_count lines must be path lines in the order of `names`, and
 * the rest slice lines. Once the counts are full, each path's digest is worked out again from its
 * slices. The first thing wrong is reported and makes the result false.
 */
#include "reference_digests.hpp"

#include <cstring>
#include <string>

#include "fnv_digest.hpp"

namespace arith::exhaustive {

namespace {

// Takes exactly `digits` upper-case hex digits, with no sign or prefix: \"4D2\" with 3 digits
// gives 1234. `value` may hold a part result after a failure. Sixteen digits just fill the 64
// bits.
bool parse_hex(const std::string& text, unsigned digits, std::uint64_t& value) {
    if (text.size() != digits) {
        return false;
    }
    value = 0;
    for (const char c : text) {
        unsigned v = 0;
        if (c >= '0' && c <= '9') {
            v = static_cast<unsigned>(c - '0');
        } else if (c >= 'A' && c <= 'F') {
            v = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return false;
        }
        value = value << 4 | v;
    }
    return true;
}

std::vector<std::string> fields_of(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t start = line.find_first_not_of(' ', at);
        if (start == std::string::npos) {
            break;
        }
        const std::size_t end = line.find(' ', start);
        // For the last field `end` is npos, which as a length means up to the end of the line.
        fields.push_back(line.substr(start, end == std::string::npos ? end : end - start));
        at = end == std::string::npos ? line.size() : end;
    }
    return fields;
}

// A path line: the name, blanks, the digest.
bool parse_path_line(const std::string& line, const char* name, std::uint64_t& digest) {
    const std::size_t length = std::strlen(name);
    // A name may hold blanks, so it is compared whole, not by fields. The blank asked for after it
    // keeps \"conversion arithtest\" from matching a line of \"conversion arithtest2\".
    if (line.compare(0, length, name) != 0 || line.size() <= length || line[length] != ' ') {
        return false;
    }
    const std::vector<std::string> rest = fields_of(line.substr(length));
    return rest.size() == 1 && parse_hex(rest[0], 16, digest);
}

bool parse_slice_line(const std::string& line, reference_digests& out, std::vector<bool>& seen) {
    const std::vector<std::string> fields = fields_of(line);
    std::uint64_t s = 0;
    // The order of the tests matters: the field count comes before the fields are indexed, and the
    // number is parsed before it indexes `seen`. A slice given twice is refused; the slices may
    // come in any order.
    if (fields.size() != 2 + all_path_count || fields[0] != "slice" ||
        !parse_hex(fields[1], 3, s) || seen[s]) {
        return false;
    }
    seen[s] = true;
    for (unsigned p = 0; p < all_path_count; ++p) {
        if (!parse_hex(fields[2 + p], 16, out.slice[s * all_path_count + p])) {
            return false;
        }
    }
    return true;
}

} // namespace

bool read_reference_digests(const char* file, const char* const* names, reference_digests& out) {
    std::FILE* in = std::fopen(file, "r");
    if (in == nullptr) {
        std::fprintf(stderr, "arith_every_real_digest: cannot read %s\n", file);
        return false;
    }
    out.slice.assign(std::size_t{slice_count} * all_path_count, 0);
    std::vector<bool> seen(slice_count, false);
    unsigned paths = 0;
    unsigned slices = 0;
    unsigned number = 0;
    bool fine = true;
    std::string line;
    // `c` is an int so that EOF stays apart from every character. A bad line stops the loop with
    // `number` still at that line.
    for (int c = std::fgetc(in); fine && c != EOF; c = std::fgetc(in)) {
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        // Counts notes and empty lines too, so that a message gives the line's place in the file.
        ++number;
        if (line.empty() || line[0] == '#') {
            // a note
        } else if (paths < all_path_count) {
            fine = parse_path_line(line, names[paths], out.path[paths]);
            paths += fine ? 1 : 0;
        } else {
            fine = parse_slice_line(line, out, seen);
            slices += fine ? 1 : 0;
        }
        line.clear();
    }
    std::fclose(in);
    if (!fine) {
        std::fprintf(stderr, "arith_every_real_digest: %s, line %u: not a %s line\n", file, number,
                     paths < all_path_count ? names[paths] : "slice");
    } else if (!line.empty() || paths != all_path_count || slices != slice_count) {
        // Text left in `line` is a last line without its newline, which is refused even when the
        // counts are full, as it may have been cut short.
        std::fprintf(stderr,
                     "arith_every_real_digest: %s holds %u of %u paths and %u of %u slices\n", file,
                     paths, all_path_count, slices, slice_count);
        fine = false;
    }
    // Each path's digest is that of its slices' digests: a file edited by
    // hand, or cut short, shows here.
    for (unsigned p = 0; fine && p < all_path_count; ++p) {
        fnv_digest all;
        for (unsigned s = 0; s < slice_count; ++s) {
            all.add(out.slice[std::size_t{s} * all_path_count + p], 8);
        }
        if (all.state != out.path[p]) {
            std::fprintf(
                stderr, "arith_every_real_digest: %s: the digest of %s is not that of its slices\n",
                file, names[p]);
            fine = false;
        }
    }
    return fine;
}

// The widths, 3 and 16 digits, are those that parse_slice_line asks for. A \"-\" is no hex number,
// so only a line with all paths run can be read back.
void print_slice_line(std::FILE* to, unsigned s, const std::uint64_t* digests, const bool* run) {
    std::fprintf(to, "slice %03X", s);
    for (unsigned p = 0; p < all_path_count; ++p) {
        if (run[p]) {
            std::fprintf(to, " %016llX", static_cast<unsigned long long>(digests[p]));
        } else {
            std::fputs(" -", to);
        }
    }
    std::fputc('\n', to);
}

} // namespace arith::exhaustive
