// Which engine the operations run on. The start-up installs one; until then
// (and in tests that install none) the coprocessor is used.
#include "realops/engine.hpp"

namespace arith {

namespace {

// Constant-initialised, so that no order of static initialisation matters.
const arith_engine* installed_engine = nullptr;

} // namespace

void install_engine(const arith_engine& engine) {
    installed_engine = &engine;
}

const arith_engine& active_engine() {
    return installed_engine != nullptr ? *installed_engine : hardware_engine();
}

} // namespace arith
