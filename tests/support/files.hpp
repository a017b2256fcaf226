// A whole file at once, for tests that write a program's input or read back
// what it wrote.
#pragma once

#include <optional>
#include <string>

namespace arith::test_support {

// Every byte of the file at `path`, or nothing when it cannot be opened or
// read to its end (a directory, say).
std::optional<std::string> file_bytes(const std::string& path);

// The file at `path`, made if need be (mode 0666 before the umask), holding
// `bytes` and nothing else; false when it cannot be opened or a write fails.
[[nodiscard]] bool write_file(const std::string& path, const std::string& bytes);

} // namespace arith::test_support
