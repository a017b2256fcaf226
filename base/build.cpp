/*
 * Switches the build by storing its address, so the description must outlive its use.
 */
#include "base/build.hpp"

namespace arith {

void select_build(const build_description& build) {
    base_run_state.build = &build;
}

} // namespace arith
