// arithtest2 with one write call per byte: the same program and the same
// bytes, with only the granularity of the console writes changed, to measure
// what writing each byte on its own would cost.
#include <cstddef>

#include <unistd.h>

#include "base/build.hpp"
#include "base/platform.hpp"
#include "runtime/lifecycle.hpp"
#include "selftest/self_test.hpp"

namespace {

arith::platform::write_outcome write_each_byte(const void* bytes, std::size_t count) {
    const char* p = static_cast<const char*>(bytes);
    std::size_t written = 0;
    while (written < count) {
        if (::write(1, p + written, 1) != 1) {
            break;
        }
        ++written;
    }
    return {written, 0};
}

arith::platform::host_calls bytewise_calls;

} // namespace

int main() {
    bytewise_calls = arith::platform::host();
    bytewise_calls.write_stdout = write_each_byte;
    arith::platform::replace_calls(bytewise_calls);
    arith::start_run(arith::arithtest2_build, arith::run_self_test);
}
