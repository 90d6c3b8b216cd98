/*
 * Reads operands back out of the byte stream by the widths in the opcode table, copying each
 * instruction out before its fields are asked for.
 */
#include "vemla-safe/vemla_vm/engine/bytecode/instructions/instruction.h"

namespace vemla::bytecode {

uint32_t DecodedInstruction::field(unsigned i) const {
  const auto& fields = info(op).fields;
  unsigned at = 0;
  for (unsigned f = 0; f < i && f < 4; ++f) at += field_width(fields[f]);
  if (i >= 4) return 0;
  switch (field_width(fields[i])) {
    case 2: return read_u16(operands.data() + at);
    case 4: return read_u32(operands.data() + at);
    default: return 0;
  }
}

// Takes the last 4 operand bytes without checking that they are a target: offset 4 of 8 bytes,
// offset 0 of 4.
uint32_t DecodedInstruction::target() const {
  unsigned n = operand_bytes(op);
  return n >= 4 ? read_u32(operands.data() + n - 4) : 0;
}

InstructionIter::Step InstructionIter::next(DecodedInstruction& out) {
  if (at_ >= bytes_.size()) return Step::End;
  uint8_t b = bytes_[at_];
  if (!is_defined_opcode(b)) return Step::Corrupt;
  auto op = static_cast<Instruction>(b);
  unsigned n = operand_bytes(op);
  // Cannot wrap, as `at_` is below the size here.
  if (bytes_.size() - at_ - 1 < n) return Step::Corrupt;
  out.position = at_;
  out.op = op;
  out.operands = {};
  for (unsigned i = 0; i < n; ++i) out.operands[i] = bytes_[at_ + 1 + i];
  at_ += 1 + n;
  return Step::Instruction;
}

}  // namespace vemla::bytecode
