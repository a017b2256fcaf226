#include "base/run_end.hpp"

namespace arith {

namespace {
void (*installed_end)() = nullptr;
} // namespace

void install_run_end(void (*end)()) {
    installed_end = end;
}

void end_run() {
    if (installed_end != nullptr) {
        installed_end();
    }
    platform::exit_process(1);
}

} // namespace arith
