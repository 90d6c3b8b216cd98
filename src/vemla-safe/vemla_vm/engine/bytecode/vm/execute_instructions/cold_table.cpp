// The table of out-of-line instruction handlers: one row per opcode, X(opcode name, handler).
// A family adds its rows here and its handlers in a file of its own.

#include <array>

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/cold.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm_roots.h"

// Family headers (one per family file).
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/direct_eval.h"

namespace vemla::bytecode {

// X(Instruction name, handler function)
#define VEMLA_COLD_INSTRUCTIONS(X) VEMLA_EVAL_INSTRUCTIONS(X)

// Direct eval.
#define VEMLA_EVAL_INSTRUCTIONS(X) X(DirectEvalCall, direct_eval::direct_eval_call_instruction)

const char* continuation_name(Continuation c) {
  switch (c) {
#define VEMLA_CONTINUATION_NAME(name) \
  case Continuation::name:            \
    return #name;
    VEMLA_CONTINUATIONS(VEMLA_CONTINUATION_NAME)
#undef VEMLA_CONTINUATION_NAME
  }
  return "unknown continuation";
}

namespace {

constexpr std::array<ColdHandler, 256> make_cold_table() {
  std::array<ColdHandler, 256> t{};
#define VEMLA_COLD_ROW(op, handler) t[static_cast<uint8_t>(Instruction::op)] = &handler;
  VEMLA_COLD_INSTRUCTIONS(VEMLA_COLD_ROW)
#undef VEMLA_COLD_ROW
  return t;
}
constexpr std::array<ColdHandler, 256> kColdTable = make_cold_table();

}  // namespace

ColdHandler cold_handler(Instruction op) { return kColdTable[static_cast<uint8_t>(op)]; }

JsResult<Continuation> execute_cold_instruction(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in) {
  ColdHandler h = kColdTable[static_cast<uint8_t>(in.op)];
  // Instructions of families this interpreter does not run yet: the compiler that emits them
  // lands with their handlers.
  if (!h) engine_fault("an instruction this interpreter does not run yet");
  return h(agent, gc, vm, in);
}

JsResult<void> BatchPoll::poll() {
  VmRoots& roots = vm_roots(agent_);
  if (roots.poll_counter) ++*roots.poll_counter;
  return agent_.poll_interrupt_now();
}

}  // namespace vemla::bytecode
