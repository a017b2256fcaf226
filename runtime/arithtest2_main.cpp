/*
 * The process entry: passes arithtest2_build to start_run and does nothing else.
 */
#include "runtime/build.hpp"
#include "runtime/lifecycle.hpp"

int main() {
    arith::start_run(arith::arithtest2_build);
}
