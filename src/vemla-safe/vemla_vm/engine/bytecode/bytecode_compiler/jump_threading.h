#pragma once
// Jump threading, the last pass over a finished body: a Jump that lands on a Return becomes
// that Return, and a jump that lands on a Jump goes straight to where that Jump leads. The
// instructions keep their positions (a Return taking a Jump's place fills its operand bytes with
// Returns, never reached), so no other target, table or source position moves.

#include <cstdint>
#include <span>

namespace vemla::bytecode {

// Threads the jumps of the instruction stream `code` (no padding) in place. Bodies that can
// suspend (a yield or an await) keep their jumps as compiled: a resumption reads the Jump after
// its suspension point. A stream that does not decode is left as it is.
void thread_jumps(std::span<uint8_t> code);

}  // namespace vemla::bytecode
