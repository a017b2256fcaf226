// In-process capture of what the run-time support writes: the whole run
// state reset on the way in, a fresh console unit, the build of the test's
// choice, and every write call to standard output kept in order. Only for
// paths that do not end the run; those are tested through the driver as
// separate processes.
#pragma once

#include <string>
#include <vector>

#include "base/build.hpp"

namespace arith::test_support {

class console_capture {
  public:
    explicit console_capture(const build_description& build);
    ~console_capture();
    console_capture(const console_capture&) = delete;
    console_capture& operator=(const console_capture&) = delete;

    const std::vector<std::string>& writes() const;
    std::string bytes() const;
    void clear();
};

// For a death test on a capture's console: from here on, what the run writes
// to standard output goes to standard error, where the test matches it, and
// the run ends the process for real. The capture's units are not the heap's,
// so ending the run does not release them.
void write_console_to_stderr();

} // namespace arith::test_support
