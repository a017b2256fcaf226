// A directory of one test's own for the files it makes: a fresh one under
// the host's temporary directory, with a name no other test or run shares,
// removed with everything in it when the test is done with it.
#pragma once

#include <string>

namespace arith::test_support {

class scratch_directory {
  public:
    // Named `prefix` and a unique ending.
    explicit scratch_directory(const std::string& prefix);
    ~scratch_directory();
    scratch_directory(const scratch_directory&) = delete;
    scratch_directory& operator=(const scratch_directory&) = delete;

    bool made() const { return !path_.empty(); }
    // Why it could not be made, when it was not.
    const std::string& failure() const { return failure_; }
    // Empty when it was not made.
    const std::string& path() const { return path_; }
    // The path of `name` in the directory.
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
    std::string failure_;
};

} // namespace arith::test_support
