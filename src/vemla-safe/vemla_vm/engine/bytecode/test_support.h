#pragma once
// Test helpers of the bytecode module: a compact text of a stream ("Name a b; Name") with raw
// operand numbers, for tables of expected emissions.

#include <span>
#include <string>

#include "vemla-safe/vemla_vm/engine/bytecode/instructions/instruction.h"

namespace vemla::bytecode::testing {

inline std::string decode(std::span<const uint8_t> bytes) {
  std::string out;
  InstructionIter it(bytes);
  DecodedInstruction d;
  for (;;) {
    auto step = it.next(d);
    if (step == InstructionIter::Step::End) break;
    if (step == InstructionIter::Step::Corrupt) return out + "<corrupt>";
    if (!out.empty()) out += "; ";
    out += std::string(name(d.op));
    const auto& fields = info(d.op).fields;
    for (unsigned f = 0; f < 4 && fields[f] != Field::None; ++f) out += " " + std::to_string(d.field(f));
  }
  return out;
}

}  // namespace vemla::bytecode::testing
