#include "base/build.hpp"

namespace arith {

namespace build_detail {
const build_description* selected = &arithtest_build;
} // namespace build_detail

void select_build(const build_description& build) {
    build_detail::selected = &build;
}

} // namespace arith
