// How a run ends, whoever ends it: the stop, the error report, the end of
// the body, or an interrupt acted on at a console write or read. The
// run-time installs its termination sequence here, so that the layers below
// it end the run without calling up into it.
#pragma once

#include "base/platform.hpp"

namespace arith {

void install_run_end(void (*end)());
// Runs the installed end, which never returns; without one the process ends
// with status 1.
[[noreturn]] void end_run();

// At a console write or read, once the caller has set down what the host
// took: an interrupt recorded before or during the call ends the run here.
inline void end_run_if_interrupted() {
    if (platform::interrupt_pending()) {
        end_run();
    }
}

} // namespace arith
