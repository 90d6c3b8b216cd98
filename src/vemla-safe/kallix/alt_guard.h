#pragma once
// Alternative guards: for each `Alt`, the ASCII characters that can be the first one its primary
// branch reads, when every way through that branch reads one before it can succeed. The executor
// then skips a primary branch whose first character cannot match without pushing its backtrack
// entry (/(\s+)|(\d+)|([a-z]+)/ tries one branch per token instead of each in turn).

#include "vemla-safe/kallix/program.h"

namespace kallix {

// Fills p.alt_guards and sets the `b` field of each guarded Alt to its guard's index + 1.
void add_alt_guards(Program& p);

// The guard of the branch that begins at `pc`, read forwards: false when some path through it
// may succeed, loop or leave its alternative without reading a character, or when it goes
// through an instruction this analysis does not know.
bool first_char_guard(const Program& p, uint32_t pc, AsciiBitmap& out);

}  // namespace kallix
