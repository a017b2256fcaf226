// Which engine the operations run on. The start-up installs one; until then
// (and in tests that install none) the coprocessor is used.
#include "realops/engine.hpp"
#include "realops/realops_state.hpp"

namespace arith {

// Constant-initialised, so that no order of static initialisation matters.
constinit realops_state realops_run_state{};

void reset_realops_state() {
    realops_run_state = realops_state{};
}

void install_engine(const arith_engine& engine) {
    realops_run_state.installed_engine = &engine;
}

const arith_engine& active_engine() {
    const arith_engine* installed = realops_run_state.installed_engine;
    return installed != nullptr ? *installed : hardware_engine();
}

} // namespace arith
