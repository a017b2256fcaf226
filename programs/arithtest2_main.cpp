/*
 * Hands the self-test, uncalled, to start_run; main yields 0 if that returns.
 */
#include "base/build.hpp"
#include "runtime/lifecycle.hpp"
#include "selftest/self_test.hpp"

int main() {
    arith::start_run(arith::arithtest2_build, arith::run_self_test);
}
