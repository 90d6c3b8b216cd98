#pragma once
// The out-of-line instruction families: what the main loop hands an instruction that has no
// inline handler, what such a handler answers, and the batch poll of instructions that loop
// natively over many elements.
//
// A family lives in a file of its own (literals.cpp, iteration.cpp, patterns.cpp, ...) and adds
// one row per opcode to VEMLA_COLD_INSTRUCTIONS in cold_table.cpp. The loop enters a handler
// with `vm.ip` already past the instruction; the handler works on the Vm's registers and stacks
// directly (they are roots: a handler may run script and collect), and may move `vm.ip` to jump
// (the loop then rebases the work budget so that the remaining budget is unchanged).

#include <cstdint>

#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm.h"

namespace vemla::bytecode {

// What a cold handler tells the loop to do next (the thrown case is the JsResult's error).
// EnteredFrame: the handler pushed an inline frame (vm.ip is 0 of the callee's code).
#define VEMLA_CONTINUATIONS(X) X(Continue) X(Return) X(Yield) X(YieldValue) X(Await) X(EvaluateSuper) X(EnteredFrame)
enum class Continuation : uint8_t {
#define VEMLA_CONTINUATION_ENUM(name) name,
  VEMLA_CONTINUATIONS(VEMLA_CONTINUATION_ENUM)
#undef VEMLA_CONTINUATION_ENUM
};
const char* continuation_name(Continuation c);

// One decoded instruction: its opcode, its position, and its operand bytes (the first two
// 16-bit words are decoded; `operands` reads the rest, e.g. read_u32(operands + 4)).
struct ColdInstruction {
  Instruction op;
  uint32_t at = 0;          // the instruction's own position
  uint32_t next = 0;        // the position after it (what vm.ip holds on entry)
  uint16_t a = 0;           // the first operand word
  uint16_t b = 0;           // the second operand word
  const uint8_t* operands;  // the operand bytes (the stream has 8 trailing bytes of padding)
};

using ColdHandler = JsResult<Continuation> (*)(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);

// The handler of `op`, or null when no family runs it yet.
ColdHandler cold_handler(Instruction op);

// The general dispatch of the instructions without inline handlers (an unknown one is an engine
// fault: the compiler emitted an instruction this interpreter does not run).
JsResult<Continuation> execute_cold_instruction(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);

// The poll of an instruction that loops natively (iterator rests, spreads, CopyDataProperties,
// argument copies): tick() once per element or key; every 256th tick polls the agent, so a stop
// waits for one batch, never for the whole instruction. A termination is returned as the error
// and must be propagated, never caught or turned into a value.
class BatchPoll {
 public:
  static constexpr uint32_t kBatch = 256;
  explicit BatchPoll(Agent& agent) : agent_(agent) {}
  JsResult<void> tick() {
    if (__builtin_expect(++count_ < kBatch, 1)) return zw::Ok();
    count_ = 0;
    return poll();
  }
  // `n` ticks at once (n at most kBatch): the same polls as n calls of tick().
  JsResult<void> tick_many(uint32_t n) {
    count_ += n;
    if (__builtin_expect(count_ < kBatch, 1)) return zw::Ok();
    count_ -= kBatch;
    return poll();
  }

 private:
  JsResult<void> poll();
  Agent& agent_;
  uint32_t count_ = 0;
};

}  // namespace vemla::bytecode
