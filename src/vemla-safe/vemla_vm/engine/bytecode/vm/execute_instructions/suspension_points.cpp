// Yield, YieldValue and Await.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/suspension_points.h"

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

JsResult<Continuation> await(Agent&, GcScope&, Vm& vm, const ColdInstruction&) {
  return suspend(vm, Continuation::Await);
}

}  // namespace vemla::bytecode::suspension_points
