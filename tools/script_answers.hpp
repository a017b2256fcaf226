// The driver's answers: the lines that compare, multiply, add and divide
// write to standard error. They are the driver's own output, so a run that
// lost one of them does not end as a success.
#pragma once

#include "realops/real.hpp"

namespace arith::script {

// One answer line: a word such as "less", or a Real's pattern as 0x and
// eight hexadecimal digits. A line the host did not take whole is noted.
void answer(const char* word);
void answer(Real value);

// Over the host calls in force: an exit with status 0 after a lost answer
// becomes the status of lost output. Every other status stays.
void install_answer_status();

} // namespace arith::script
