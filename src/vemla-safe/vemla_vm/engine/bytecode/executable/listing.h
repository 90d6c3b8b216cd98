#pragma once
// The executable listing for engine developers: a header, the constant table in debug form and
// one line per instruction ("  OFFSET: Name(operands)"). Identifier and constant operands are
// shown as their text, operator words as the operator's instruction name, jump targets as
// decimal offsets. Tests compare listings with golden files, so the format is stable.

#include <string>

#include "vemla-safe/vemla_vm/engine/bytecode/executable/executable.h"

namespace vemla {
class Heap;
}

namespace vemla::bytecode {

// The debug form of a constant: strings quoted, numbers as their decimal text.
std::string constant_debug_text(const Heap& heap, Value v);
// The text of a constant used as an operand: a string as its characters.
std::string constant_operand_text(const Heap& heap, Value v);

// The whole listing, starting with an empty line and "=== Executing Executable ===".
std::string executable_listing(const Heap& heap, const ExecutableHeapData& record);
// Only the instruction lines.
std::string instruction_lines(const Heap& heap, const ExecutableHeapData& record);

}  // namespace vemla::bytecode
