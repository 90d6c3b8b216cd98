#pragma once
// The bytecode verifier: checks that an executable is well formed before anything runs it.
// The stream decodes from 0 exactly to the start of its 8 zero bytes of padding; every jump
// target (and every switch-table target) is an instruction start or the end of the
// instructions; every table index and packed field is in range. The compiler's tests and fuzz
// target run it on everything they compile; the interpreter may rely on what it proves.

#include <string>

#include "base/result.h"
#include "vemla-safe/vemla_vm/engine/bytecode/executable/executable.h"

namespace vemla {
class Heap;
}

namespace vemla::bytecode {

// Ok, or the first fault as "at BYTE: WHAT".
zw::Result<void, std::string> verify_executable(const Heap& heap, const ExecutableHeapData& record);

}  // namespace vemla::bytecode
