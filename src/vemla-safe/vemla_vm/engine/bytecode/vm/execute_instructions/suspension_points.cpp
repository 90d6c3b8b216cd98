// Yield, YieldValue and Await.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/suspension_points.h"

#include "vemla-safe/vemla_vm/engine/bytecode/vm/suspension/async_function_body.h"

namespace vemla::bytecode::suspension_points {

namespace {

JsResult<Continuation> suspend(Vm& vm, Continuation c) {
  if (!vm.result.is_some()) engine_fault("a suspension with an empty result register");
  return c;
}

}  // namespace

JsResult<Continuation> yield(Agent&, GcScope&, Vm& vm, const ColdInstruction&) {
  return suspend(vm, Continuation::Yield);
}

JsResult<Continuation> yield_value(Agent&, GcScope&, Vm& vm, const ColdInstruction&) {
  return suspend(vm, Continuation::YieldValue);
}

JsResult<Continuation> await(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction&) {
  if (!vm.result.is_some()) engine_fault("a suspension with an empty result register");
  if (std::optional<JsResult<Continuation>> in_place = async_function_body::await_in_place(agent, gc, vm)) return *in_place;
  return suspend(vm, Continuation::Await);
}

}  // namespace vemla::bytecode::suspension_points
