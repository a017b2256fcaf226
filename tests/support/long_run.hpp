// Whether the seeded sweeps run long: ARITH_LONG_RUN=1 in the environment
// asks each of them for about ten times as many cases.
#pragma once

namespace arith::test_support {

bool long_run();

} // namespace arith::test_support
