// The guard over the first bytes of static data: a stray write through a
// null pointer lands there, and the check at the end of the run notices.
#pragma once

namespace arith {

void record_guard();
bool guard_intact();
// Changes one guarded byte, as a stray write would (for tests and the driver).
void poke_guard();

} // namespace arith
