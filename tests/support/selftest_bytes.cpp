/*
 * Loads a program's expected output from the source tree and cuts it at each CR LF into the pieces
 * its writes are compared with.
 */
#include "support/selftest_bytes.hpp"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "support/files.hpp"

namespace arith::test_support {

std::string selftest_bytes(const std::string& program) {
    const std::string path = std::string(ARITH_SOURCE_DIR) + "/expected/" + program + ".expected";
    const std::optional<std::string> bytes = file_bytes(path);
    // An empty file stops the test too, as it would leave nothing to compare.
    if (!bytes || bytes->empty()) {
        std::fprintf(stderr, "cannot read the expected bytes in %s\n", path.c_str());
        std::abort();
    }
    return *bytes;
}

std::vector<std::string> selftest_writes(const std::string& program) {
    const std::string bytes = selftest_bytes(program);
    std::vector<std::string> writes;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos) {
            writes.push_back(bytes.substr(at));
            break;
        }
        // An empty record still gives an empty piece: "A\r\n\r\n" becomes "A", "\r\n", "", "\r\n".
        writes.push_back(bytes.substr(at, end - at));
        writes.emplace_back("\r\n");
        at = end + 2;
    }
    return writes;
}

} // namespace arith::test_support
