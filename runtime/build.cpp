/*
 * Holds the run's build description by address, so one given to select_build must outlive its use.
 */
#include "runtime/build.hpp"

namespace arith {

namespace {
const build_description* selected = &arithtest_build;
}

const build_description& current_build() {
    return *selected;
}

void select_build(const build_description& build) {
    selected = &build;
}

} // namespace arith
