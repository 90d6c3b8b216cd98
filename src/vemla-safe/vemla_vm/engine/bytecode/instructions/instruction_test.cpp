/*
 * Pins two things the bytecode relies on: the static facts kept per opcode (length, jump flag,
 * name, operator mapping) and the walk that InstructionIter makes over raw bytes. The walk is
 * checked on a hand-assembled stream and on truncated ones, so a change to an opcode number or
 * operand layout has to be matched in these byte lists.
 */
#include "vemla-safe/vemla_vm/engine/bytecode/instructions/instruction.h"

#include <gtest/gtest.h>

#include <vector>

namespace vemla::bytecode {
namespace {

TEST(InstructionTable, LengthsAndJumpFieldsFollowTheOperandLayout) {
  struct Case {
    Instruction op;
    // Whole size in bytes with the opcode byte included: Load has no operands and is 1, Jump is 1
    // + 4 for its u32 target.
    unsigned length;
    // Not derivable from the length: Jump and JumpToCase are both 5 bytes, but only Jump counts as
    // carrying a target.
    bool jump;
  };
  const Case cases[] = {
      {Instruction::Load, 1, false},
      {Instruction::PutValueToIndex, 3, false},
      {Instruction::JumpToCase, 5, false},
      {Instruction::StoreConstantWide, 5, false},
      {Instruction::Jump, 5, true},
      {Instruction::JumpIfTrue, 5, true},
      {Instruction::JumpIfIndexNotLessThanConstant, 9, true},
      {Instruction::DecrementIndexJumpIfGreaterThanEqualsIndex, 9, true},
      {Instruction::GetIndexPropertyWithCache, 9, false},
      {Instruction::GetKeptPropertyWithCache, 9, false},
      {Instruction::JumpIfResultComparesWithConstant, 9, true},
      {Instruction::PushExceptionJumpTarget, 5, true},
      {Instruction::IteratorStepValue, 5, true},
      {Instruction::JumpIfIndexTrue, 9, true},
      {Instruction::JumpToCase, 5, false},
      {Instruction::StepIndex, 3, false},
      {Instruction::DropReference, 1, false},
      {Instruction::EnterObjectEnvironment, 1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(length(c.op), c.length) << name(c.op);
    EXPECT_EQ(has_jump_target(c.op), c.jump) << name(c.op);
  }
  // The jump-carrying opcodes are exactly the listed family.
  unsigned jumps = 0;
  // Scans the whole opcode range, so a jump flag set on an opcode absent from the table above
  // still changes the total, which must be 55.
  for (unsigned i = 0; i < kInstructionCount; ++i) jumps += has_jump_target(static_cast<Instruction>(i));
  // Jump, JumpIfNot, JumpIfTrue, 61..100, PushExceptionJumpTarget, four iterator jumps,
  // JumpIfResultComparesWithConstant, four keep jumps, two index jumps.
  EXPECT_EQ(jumps, 3u + 40u + 1u + 4u + 1u + 4u + 2u);
  EXPECT_EQ(name(Instruction::ApplyBitwiseAndBinaryOperator), "ApplyBitwiseAndBinaryOperator");
  EXPECT_EQ(plain_operator(BinaryOperatorCode::Exponential), Instruction::ApplyExponentialBinaryOperator);
  EXPECT_EQ(operator_word(BinaryOperatorCode::BitwiseAnd, 2047, true), 0xBFFF);
}

TEST(InstructionIter, VisitsInstructionStartsAndRefusesCorruptStreams) {
  // Load; StoreConstant 7; Jump 0; JumpIfIndexLessThanConstant 1 2 9
  std::vector<uint8_t> s = {0, 14, 7, 0, 17, 0, 0, 0, 0, 85, 1, 0, 2, 0, 9, 0, 0, 0};
  InstructionIter it(s);
  DecodedInstruction d;
  std::vector<uint32_t> starts;
  while (it.next(d) == InstructionIter::Step::Instruction) starts.push_back(d.position);
  // Each start is the previous one plus its length: 0 + 1, 1 + 3, 4 + 5; the last, 9 + 9, lands on
  // 18, the stream's size, and ends the walk.
  EXPECT_EQ(starts, (std::vector<uint32_t>{0, 1, 4, 9}));
  // These checks need the final next(), which yields no instruction, to leave the last decoded one
  // in d.
  EXPECT_EQ(d.op, Instruction::JumpIfIndexLessThanConstant);
  EXPECT_EQ(d.field(0), 1u);
  EXPECT_EQ(d.field(1), 2u);
  EXPECT_EQ(d.target(), 9u);
  // The operand bytes 1 0 2 0 read as one little-endian word, with field 0 in the low half.
  EXPECT_EQ(d.first_word(), 0x00020001u);

  struct Bad {
    std::vector<uint8_t> bytes;
    uint32_t stop;
  };
  const Bad bad[] = {
      {{255}, 0},             // the last opcode's operand word and flag cut off
      {{0, 255, 0, 0x30}, 1}, // its flag cut off
      {{14, 7}, 0},           // a u16 operand cut off
      {{0, 17, 0, 0, 0}, 1},  // a u32 target cut off
  };
  for (const Bad& b : bad) {
    InstructionIter bi(b.bytes);
    InstructionIter::Step step;
    while ((step = bi.next(d)) == InstructionIter::Step::Instruction) {
    }
    EXPECT_EQ(step, InstructionIter::Step::Corrupt);
    // The position stays at the start of the broken instruction: in the last case Load fills byte
    // 0, and the Jump at 1 has three of its four target bytes.
    EXPECT_EQ(bi.position(), b.stop);
  }
}

TEST(InstructionTable, TypeofCodes) {
  EXPECT_EQ(typeof_code("string"), 2);
  EXPECT_EQ(typeof_code("function"), 7);
  // Matching is case-sensitive, and an unknown name gives an empty optional instead of a code.
  EXPECT_FALSE(typeof_code("String").has_value());
  EXPECT_FALSE(typeof_code("").has_value());
}

}  // namespace
}  // namespace vemla::bytecode
