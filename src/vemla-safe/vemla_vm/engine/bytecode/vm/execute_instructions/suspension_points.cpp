// Yield, YieldValue and Await.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/suspension_points.h"

namespace vemla::bytecode::suspension_points {

namespace {

JsResult<Continuation> suspend(Vm& vm, Continuation c) {
  if (!vm.result.is_some()) engine_fault("a yield with an empty result register");
  return c;
}

}  // namespace

JsResult<Continuation> yield(Agent&, GcScope&, Vm& vm, const ColdInstruction&) {
  return suspend(vm, Continuation::Yield);
}

JsResult<Continuation> yield_value(Agent&, GcScope&, Vm& vm, const ColdInstruction&) {
  return suspend(vm, Continuation::YieldValue);
}

JsResult<Continuation> await(Agent& agent, GcScope&, Vm&, const ColdInstruction&) {
  return zw::Err(agent.create_exception_with_static_message(ErrorKind::TypeError, "await is not available yet"));
}

}  // namespace vemla::bytecode::suspension_points
