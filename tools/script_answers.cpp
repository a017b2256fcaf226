/*
 * Each answer is formatted into one line and written to standard error, and a failed write sets a
 * flag. The replaced exit call reads that flag when the run ends.
 */
#include "tools/script_answers.hpp"

#include <cstdio>

#include "base/platform.hpp"
#include "runtime/lifecycle.hpp"

namespace arith::script {

namespace {

bool answer_lost = false;
platform::host_calls answering_host;

void write_answer(const char* line, int length) {
    if (length <= 0 || !platform::write_stderr(line, static_cast<std::size_t>(length))) {
        answer_lost = true;
    }
}

// The run's own end, with the answers' verdict in its status.
void exit_after_answers(int status) {
    // Goes to the host's own exit, as the one in force may be this function. A nonzero status
    // outranks a lost answer.
    platform::host().exit_process(status == 0 && answer_lost ? lost_output_exit_status : status);
}

} // namespace

void answer(const char* word) {
    char line[16];
    write_answer(line, std::snprintf(line, sizeof line, "%s\n", word));
}

void answer(Real value) {
    char line[16];
    write_answer(line,
                 std::snprintf(line, sizeof line, "0x%08X\n", static_cast<unsigned>(value.bits)));
}

// Call this after install_faults, which starts again from the plain host calls and would drop this
// exit.
void install_answer_status() {
    answering_host = platform::calls();
    answering_host.exit_process = exit_after_answers;
    platform::replace_calls(answering_host);
}

} // namespace arith::script
