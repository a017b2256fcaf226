// Everything the console output keeps between statements, made as it is
// before any run.
#pragma once

namespace arith {

// No console units (nothing is released: the caller owns them), no current
// unit, nothing passed through the console yet, an empty record buffer, no
// list columns, and a fresh edit-list state with no list translated.
void reset_console_output();

} // namespace arith
