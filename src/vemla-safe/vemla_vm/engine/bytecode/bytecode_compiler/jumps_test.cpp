/*
 * Checks how ExecutableContext fuses a conditional jump with the instructions just before it, and
 * how jump slots are patched afterwards. Each row of the fusing table emits a short prefix into
 * its own context, appends one jump and compares the decoded stream, so a row passes only when the
 * right instructions were taken back and the right operands kept. The patching test works with
 * byte offsets: it follows forward jumps, a jump that disappears and a small loop.
 */
#include <gtest/gtest.h>

#include <functional>

#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/executable_context.h"
#include "vemla-safe/vemla_vm/engine/bytecode/test_support.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::bytecode {
namespace {

using I = Instruction;
using testing::decode;

class JumpTest : public ::testing::Test {
 protected:
  Value str(std::string_view s) { return String::from_str(heap, s).value(); }
  Heap heap;
};

// One fusing check: `emit` writes what precedes the jump, and `jump` is the opcode asked for,
// which the fusing may replace with another.
struct Case {
  const char* what;
  std::function<void(ExecutableContext&)> emit;
  I jump;
  const char* expected;  // the stream with the jump's target still 0
};

void run_table(Heap& heap, std::initializer_list<Case> rows) {
  for (const Case& row : rows) {
    // A fresh context starts with no recent instructions and no constants, so nothing from an
    // earlier row can fuse and a row's first constant has index 0.
    ExecutableContext c(heap);
    row.emit(c);
    JumpSlot slot = c.add_instruction_with_jump_slot(row.jump);
    // Whichever form was chosen, the target is its last operand, so the slot must be the final
    // four bytes.
    EXPECT_EQ(slot.position + 4, c.size()) << row.what;
    EXPECT_EQ(decode(c.bytes()), row.expected) << row.what;
  }
}

// Emits `a OP b` for two stack slots (constant form when `constant` is set).
auto slots(I comparison, uint16_t a, uint16_t b) {
  // The operands are captured by copy because the lambda runs after this call has returned. The
  // two loads merge into LoadFromIndexGetFromIndex a b, the form the stack-slot rules look for.
  return [=](ExecutableContext& c) {
    c.add_instruction_with_immediate(I::LoadFromIndex, a);
    c.add_instruction_with_immediate(I::GetValueFromIndex, b);
    c.add_instruction(comparison);
  };
}

TEST_F(JumpTest, CompareAndJumpFusing) {
  Value ten = Value::integer(10);
  Value string = str("string");
  // No typeof result has this spelling, so the typeof rule has to decline it and leave a
  // comparison with an ordinary constant.
  Value other = str("strung");
  auto slot_const = [ten](I comparison, uint16_t a) {
    return [=](ExecutableContext& c) {
      c.add_instruction_with_immediate(I::LoadFromIndex, a);
      c.add_instruction_with_constant(I::StoreConstant, ten);
      c.add_instruction(comparison);
    };
  };
  auto typeof_test = [](Value constant, I equality) {
    return [=](ExecutableContext& c) {
      c.add_instruction_with_immediate(I::GetValueFromIndex, 3);  // some value in R
      // Ends the straight-line stretch, so the load above stays an instruction of its own and the
      // rules see nothing before the Typeof.
      c.forget_recent_instructions();
      c.add_instruction(I::Typeof);
      c.add_instruction(I::Load);
      c.add_instruction_with_constant(I::StoreConstant, constant);
      // A match replaces the Typeof too, and the operand becomes a typeof code instead of a
      // constant index: modes 10 and 11 with code 2 for "string". Without a match the Typeof stays
      // and mode 9 compares its result with constant 0.
      c.add_instruction(equality);
    };
  };
  run_table(heap, {
      {"counting loop bottom with a constant bound",
       [&](auto& c) {
         // Slot 0 and constant index 0 are equal numbers here, yet the step still folds: the check
         // that the two operands differ applies only to the slot form.
         c.add_instruction_with_immediate(I::IncrementIndex, 0);
         slot_const(I::LessThan, 0)(c);
       },
       I::JumpIfTrue, "IncrementIndexJumpIfLessThanConstant 0 0 0"},
      {"counting loop bottom with a slot bound",
       [](auto& c) {
         c.add_instruction_with_immediate(I::IncrementIndex, 1);
         slots(I::LessThan, 1, 2)(c);
       },
       I::JumpIfTrue, "IncrementIndexJumpIfLessThanIndex 1 2 0"},
      {"i < i after incrementing i is not the increment form",
       [](auto& c) {
         // Both operands are the stepped slot, so the increment has to stay separate and only the
         // comparison fuses with the jump.
         c.add_instruction_with_immediate(I::IncrementIndex, 1);
         slots(I::LessThan, 1, 1)(c);
       },
       I::JumpIfTrue, "IncrementIndex 1; JumpIfIndexLessThanIndex 1 1 0"},
      {"another slot incremented",
       [](auto& c) {
         c.add_instruction_with_immediate(I::IncrementIndex, 5);
         slots(I::LessThanEquals, 1, 2)(c);
       },
       I::JumpIfTrue, "IncrementIndex 5; JumpIfIndexLessThanEqualsIndex 1 2 0"},
      {"decrementing loop",
       [&](auto& c) {
         c.add_instruction_with_immediate(I::DecrementIndex, 4);
         slot_const(I::GreaterThanEquals, 4)(c);
       },
       I::JumpIfTrue, "DecrementIndexJumpIfGreaterThanEqualsConstant 4 0 0"},
      {"an increment before > is not folded",
       [&](auto& c) {
         // The rows for > and >= fold only a DecrementIndex, so this step stays in the stream
         // although it changes the compared slot.
         c.add_instruction_with_immediate(I::IncrementIndex, 4);
         slot_const(I::GreaterThan, 4)(c);
       },
       I::JumpIfTrue, "IncrementIndex 4; JumpIfIndexGreaterThanConstant 4 0 0"},
      {"result against a constant", [ten](auto& c) {
         // Taking back the Load as well leaves the left operand in the result register, where the
         // fused jump reads it. The operands are mode 2 (GreaterThan), constant index 0 and the
         // open target.
         c.add_instruction(I::Load);
         c.add_instruction_with_constant(I::StoreConstant, ten);
         c.add_instruction(I::GreaterThan);
       }, I::JumpIfTrue, "JumpIfResultComparesWithConstant 2 0 0"},
      {"plain comparison jump", [](auto& c) { c.add_instruction(I::LessThanEquals); }, I::JumpIfTrue,
       "JumpIfLessThanEquals 0"},
      {"negated comparison of slots", slots(I::GreaterThan, 1, 2), I::JumpIfNot, "JumpIfIndexNotGreaterThanIndex 1 2 0"},
      {"negated comparison with a constant", slot_const(I::LessThan, 7), I::JumpIfNot,
       "JumpIfIndexNotLessThanConstant 7 0 0"},
      {"loop condition on the result register", [ten](auto& c) {
         // The negated test goes through refine_candidate instead and gets mode 4 (NotLessThan),
         // not GreaterThanEquals: with NaN both `<` and `>=` are false, so the two are not
         // interchangeable.
         c.add_instruction(I::Load);
         c.add_instruction_with_constant(I::StoreConstant, ten);
         c.add_instruction(I::LessThan);
       }, I::JumpIfNot, "JumpIfResultComparesWithConstant 4 0 0"},
      {"plain negated comparison", [](auto& c) { c.add_instruction(I::GreaterThanEquals); }, I::JumpIfNot,
       "JumpIfNotGreaterThanEquals 0"},
      {"logical not is absorbed", [](auto& c) {
         // The LogicalNot turns JumpIfNot into a jump on true, and the LessThan before it is then
         // read as the newest instruction and fused as well.
         c.add_instruction(I::LessThan);
         c.add_instruction(I::LogicalNot);
       }, I::JumpIfNot, "JumpIfLessThan 0"},
      {"logical not of a test", [](auto& c) {
         c.add_instruction(I::Typeof);
         c.add_instruction(I::LogicalNot);
       }, I::JumpIfTrue, "Typeof; JumpIfNot 0"},
      {"strict equality of two slots", slots(I::IsStrictlyEqual, 1, 2), I::JumpIfNot,
       "JumpIfIndexNotStrictlyEqualIndex 1 2 0"},
      {"strict equality of a slot and a constant", slot_const(I::IsStrictlyEqual, 3), I::JumpIfTrue,
       "JumpIfIndexStrictlyEqualConstant 3 0 0"},
      {"strict equality of the result with a constant", [ten](auto& c) {
         c.add_instruction(I::Load);
         c.add_instruction_with_constant(I::StoreConstant, ten);
         c.add_instruction(I::IsStrictlyEqual);
       }, I::JumpIfNot, "JumpIfResultComparesWithConstant 9 0 0"},
      {"typeof === \"string\"", typeof_test(string, I::IsStrictlyEqual), I::JumpIfNot,
       "GetValueFromIndex 3; JumpIfResultComparesWithConstant 11 2 0"},
      {"typeof == \"string\"", typeof_test(string, I::IsLooselyEqual), I::JumpIfTrue,
       "GetValueFromIndex 3; JumpIfResultComparesWithConstant 10 2 0"},
      {"typeof === a string that is no typeof result", typeof_test(other, I::IsStrictlyEqual), I::JumpIfNot,
       "GetValueFromIndex 3; Typeof; JumpIfResultComparesWithConstant 9 0 0"},
      {"loose equality never fuses with slots", slots(I::IsLooselyEqual, 1, 2), I::JumpIfNot,
       "LoadFromIndexGetFromIndex 1 2; JumpIfNotLooselyEqual 0"},
      {"loose equality", [](auto& c) { c.add_instruction(I::IsLooselyEqual); }, I::JumpIfTrue, "JumpIfLooselyEqual 0"},
      {"a slot as the test", [](auto& c) { c.add_instruction_with_immediate(I::GetValueFromIndex, 6); }, I::JumpIfNot,
       "JumpIfIndexNot 6 0 0"},
      {"other jumps are appended as they are", [](auto& c) { c.add_instruction(I::LessThan); }, I::JumpIfNotKeep,
       "LessThan; JumpIfNotKeep 0"},
  });
}

TEST_F(JumpTest, PatchingRemovesAJumpToTheNextInstructionOnly) {
  {
    ExecutableContext c(heap);
    c.add_instruction(I::Typeof);
    JumpSlot j = c.add_instruction_with_jump_slot(I::Jump);
    EXPECT_TRUE(c.last_instruction_is_terminal());
    // The slot is at 2 and the stream ends at 6, so this Jump is the last instruction and is cut
    // off; the code after it is then reachable by falling through.
    c.set_jump_target_here(j);
    EXPECT_EQ(decode(c.bytes()), "Typeof");
    EXPECT_FALSE(c.last_instruction_is_terminal());
  }
  {
    // A conditional jump whose target is the next instruction stays.
    ExecutableContext c(heap);
    c.add_instruction(I::Typeof);
    JumpSlot j = c.add_instruction_with_jump_slot(I::JumpIfTrue);
    c.set_jump_target_here(j);
    EXPECT_EQ(decode(c.bytes()), "Typeof; JumpIfTrue 6");
  }
  {
    // Only the last of two jumps to one place can go.
    ExecutableContext c(heap);
    JumpSlot a = c.add_instruction_with_jump_slot(I::Jump);
    c.forget_recent_instructions();
    c.add_instruction(I::Typeof);
    JumpSlot b = c.add_instruction_with_jump_slot(I::Jump);
    // The later jump has to be patched first. Removing it shrinks the stream from 11 bytes to 6,
    // and 6 is then where the first jump lands. In the other order the first would get 11 and the
    // second would stay.
    c.set_jump_target_here(b);
    c.set_jump_target_here(a);
    EXPECT_EQ(decode(c.bytes()), "Jump 6; Typeof");
  }
  {
    // A loop: the head is captured, the bottom jumps back, the exit lands after it.
    ExecutableContext c(heap);
    c.add_instruction_with_immediate(I::GetValueFromIndex, 0);
    // Capturing the head at 3 also forgets the GetValueFromIndex, so the Load cannot merge into it
    // and the backward jump has an instruction start to land on.
    uint32_t head = c.capture_loop_head();
    c.add_instruction(I::Load);
    EXPECT_EQ(decode(c.bytes()), "GetValueFromIndex 0; Load");
    JumpSlot exit = c.add_instruction_with_jump_slot(I::JumpIfNot);
    c.add_backward_jump(head);
    // The exit slot ends at 9 while the stream ends at 14, so the backward Jump stays although it
    // is the last instruction, and the exit lands just past it.
    c.set_jump_target_here(exit);
    EXPECT_EQ(decode(c.bytes()), "GetValueFromIndex 0; Load; JumpIfNot 14; Jump 3");
  }
}

}  // namespace
}  // namespace vemla::bytecode
