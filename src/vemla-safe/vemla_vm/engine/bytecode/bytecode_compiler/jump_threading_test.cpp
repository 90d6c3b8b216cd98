/*
 * Builds small instruction streams by hand, runs thread_jumps over them in place, and compares the
 * decoded text, or the raw bytes where the stream does not decode. Targets are absolute byte
 * offsets, so each one follows from the lengths of the instructions before it. The table covers
 * chains, cycles and bodies the pass must leave alone; the second test pins that the whole stream
 * is checked before a byte is written.
 */
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/jump_threading.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "vemla-safe/vemla_vm/engine/bytecode/test_support.h"

namespace vemla::bytecode {
namespace {

using I = Instruction;
using testing::decode;

// A stream written instruction by instruction: an opcode and its operand words.
struct Piece {
  I op;
  std::initializer_list<uint32_t> words;  // u16 fields, or one u32 for a target (last)
};
// Words fill the operands in field order, low byte first for the u16 ones; an operand without a
// word stays zero from the resize. A piece gives at most as many words as its opcode has fields.
std::vector<uint8_t> stream(std::initializer_list<Piece> pieces) {
  std::vector<uint8_t> out;
  for (const Piece& p : pieces) {
    const size_t at = out.size();
    out.resize(at + length(p.op));
    out[at] = byte(p.op);
    size_t o = at + 1;
    const auto& fields = info(p.op).fields;
    unsigned f = 0;
    for (uint32_t w : p.words) {
      if (fields[f] == Field::Target) {
        write_u32(out.data() + o, w);
        o += 4;
      } else {
        out[o] = static_cast<uint8_t>(w);
        out[o + 1] = static_cast<uint8_t>(w >> 8);
        o += 2;
      }
      ++f;
    }
  }
  return out;
}

TEST(JumpThreadingTest, JumpsTakeTheEndOfTheirChains) {
  struct Case {
    const char* what;
    std::vector<uint8_t> code;
    const char* expected;
  };
  // In the first row JumpIfIndexNot takes 9 bytes and GetValueFromIndex 3, so the Jump sits at 12
  // and the Return at 20; the Jump's five bytes become five Returns. The two-Jump cycle keeps its
  // targets because the hop limit of 8 is even: every second hop is back at the starting target.
  const Case cases[] = {
      // return c ? a : b
      {"a Jump to a Return is that Return",
       stream({{I::JumpIfIndexNot, {0, 0, 17}}, {I::GetValueFromIndex, {1}}, {I::Jump, {20}},
               {I::GetValueFromIndex, {2}}, {I::Return, {}}}),
       "JumpIfIndexNot 0 0 17; GetValueFromIndex 1; Return; Return; Return; Return; Return; "
       "GetValueFromIndex 2; Return"},
      {"a Jump to a Jump to a Return is that Return",
       stream({{I::Jump, {9}}, {I::GetValueFromIndex, {1}}, {I::Return, {}}, {I::Jump, {8}}}),
       "Return; Return; Return; Return; Return; GetValueFromIndex 1; Return; Return; Return; Return; Return; Return"},
      {"a conditional jump to a Jump goes where that Jump leads",
       stream({{I::JumpIfNot, {11}}, {I::GetValueFromIndex, {1}}, {I::PopStack, {}}, {I::PopStack, {}},
               {I::PopStack, {}}, {I::Jump, {5}}}),
       "JumpIfNot 5; GetValueFromIndex 1; PopStack; PopStack; PopStack; Jump 5"},
      {"a counting-loop jump through two Jumps",
       stream({{I::IncrementIndexJumpIfLessThanConstant, {0, 0, 9}}, {I::Jump, {14}}, {I::Jump, {19}},
               {I::PopStack, {}}}),
       "IncrementIndexJumpIfLessThanConstant 0 0 19; Jump 19; Jump 19; PopStack"},
      {"a Jump to itself stays", stream({{I::Jump, {0}}}), "Jump 0"},
      {"a cycle of Jumps stays a cycle", stream({{I::Jump, {5}}, {I::Jump, {0}}}), "Jump 5; Jump 0"},
      {"a jump to the end stays", stream({{I::Jump, {5}}}), "Jump 5"},
      {"a handler target is not followed",
       stream({{I::PushExceptionJumpTarget, {5}}, {I::Jump, {10}}, {I::Return, {}}}),
       "PushExceptionJumpTarget 5; Return; Return; Return; Return; Return; Return"},
      {"a body that can suspend keeps its Jumps",
       stream({{I::YieldValue, {}}, {I::Jump, {7}}, {I::Return, {}}, {I::Return, {}}}),
       "YieldValue; Jump 7; Return; Return"},
      {"an await keeps them too", stream({{I::Await, {}}, {I::Jump, {6}}, {I::Return, {}}}), "Await; Jump 6; Return"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> code = c.code;
    thread_jumps(code);
    EXPECT_EQ(decode(code), c.expected) << c.what;
  }
}

TEST(JumpThreadingTest, AStreamThatDoesNotDecodeIsLeftAlone) {
  // This Jump lands on a Return and would be rewritten in a stream that decodes, so unchanged
  // bytes show the checking walk gave up first.
  std::vector<uint8_t> cut = stream({{I::Jump, {5}}, {I::Return, {}}});
  cut.push_back(byte(I::Jump));  // cut off by the end
  const std::vector<uint8_t> before = cut;
  thread_jumps(cut);
  EXPECT_EQ(cut, before);
  std::vector<uint8_t> undefined = stream({{I::Jump, {5}}, {I::Return, {}}});
  // The walk meets this byte at offset 6 and stops, as it is no defined opcode.
  undefined.push_back(0xff);
  const std::vector<uint8_t> kept = undefined;
  thread_jumps(undefined);
  EXPECT_EQ(undefined, kept);
}

}  // namespace
}  // namespace vemla::bytecode
