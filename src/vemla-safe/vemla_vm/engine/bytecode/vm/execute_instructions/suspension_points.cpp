// Await.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/suspension_points.h"

#include "vemla-safe/vemla_vm/engine/bytecode/vm/suspension/async_function_body.h"

namespace vemla::bytecode::suspension_points {

JsResult<Continuation> await(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction&) {
  // The awaited value is handed over in this register, so an empty one leaves nothing to await.
  if (!vm.result.is_some()) engine_fault("a suspension with an empty result register");
  // An engaged optional is the whole answer, its error included; only an empty one falls through
  // to the suspension.
  if (std::optional<JsResult<Continuation>> in_place = async_function_body::await_in_place(agent, gc, vm)) return *in_place;
  return Continuation::Await;
}

}  // namespace vemla::bytecode::suspension_points
