/*
 * Only the exact value "1" turns long runs on; unset, empty or "true" does not.
 */
#include "support/long_run.hpp"

#include <cstdlib>
#include <cstring>

namespace arith::test_support {

bool long_run() {
    const char* value = std::getenv("ARITH_LONG_RUN");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

} // namespace arith::test_support
