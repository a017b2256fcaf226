#include "support/scratch_directory.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace arith::test_support {

scratch_directory::scratch_directory(const std::string& prefix) {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) {
        failure_ = "no temporary directory: " + error.message();
        return;
    }
    // mkdtemp fills in the six Xs and makes the directory, mode 0700.
    std::string name = (base / (prefix + "-XXXXXX")).string();
    if (mkdtemp(name.data()) == nullptr) {
        failure_ = "cannot make " + name + ": " + std::strerror(errno);
        return;
    }
    path_ = name;
}

// What cannot be removed (a file system still mounted there, say) stays.
scratch_directory::~scratch_directory() {
    if (!path_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
}

} // namespace arith::test_support
