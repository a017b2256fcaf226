// The console's read: the reply to a prompt.
#pragma once

namespace arith {

// Reads one reply line from the console's input: every byte up to and
// including its LF, a CR before the LF being part of the line. The input is
// read a byte at a time so that nothing past the reply is taken from it, and
// the end of input counts as a reply, so that a prompt never waits on a
// closed input. An interrupt while it waits ends the run there. After the
// reply the user's Enter has put the cursor on a new line: the output unit
// is between records, and the console is after input.
void read_console_reply();

} // namespace arith
