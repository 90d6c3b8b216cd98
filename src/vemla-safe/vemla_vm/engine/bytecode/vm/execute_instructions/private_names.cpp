// Private names and private environments.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/private_names.h"

#include <string>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/private_elements.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/private_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/operators.h"

namespace vemla::bytecode::private_names {

JsResult<Continuation> enter_private_environment(Agent& agent, GcScope&, Vm&, const ColdInstruction& in) {
  // Reserves the block of `count` names and makes the record the running one.
  JsResult<PrivateEnvironment> env = vemla::enter_private_environment(agent, in.a);
  if (!env) return zw::Err(env.error());
  return Continuation::Continue;
}

JsResult<Continuation> exit_private_environment(Agent& agent, GcScope&, Vm&, const ColdInstruction&) {
  if (!agent.current_private_environment()) engine_fault("ExitPrivateEnvironment without a private environment");
  vemla::exit_private_environment(agent);
  return Continuation::Continue;
}

JsResult<Continuation> make_private_reference(Agent& agent, GcScope&, Vm& vm, const ColdInstruction& in) {
  // 1. The description and the base.
  const auto& constants = vm.store->get(vm.executable).code->constants();
  if (in.a >= constants.size() || !constants[in.a].is_string()) engine_fault("MakePrivateReference without its description");
  if (!vm.result.is_some()) engine_fault("MakePrivateReference with an empty result register");
  // 2. ResolvePrivateIdentifier through the running private environments.
  std::optional<uint32_t> id =
      private_environment::resolve_private_identifier(agent, agent.current_private_environment(), constants[in.a]);
  if (!id) engine_fault("a private name that no private environment declares");
  // 3. A strict property reference whose key is the PrivateName.
  Reference r;
  r.kind = ReferenceKind::Property;
  r.strict = true;
  r.base = vm.result;
  r.name = Value::from_raw(PropertyKey::private_name(*id).raw());
  vm.result = Value();
  vm.reference = r;
  return Continuation::Continue;
}

JsResult<Continuation> has_private_element(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction&) {
  if (!vm.reference || !PropertyKey::from_raw(vm.reference->name.raw()).is_private_name())
    engine_fault("HasPrivateElement without a private reference");
  Reference r = *vm.reference;
  vm.reference.reset();
  // 2. `#x in v` needs an object on the right.
  if (!r.base.is_object()) {
    const std::string_view type_name = kTypeofResults[operators::typeof_code_of(agent.heap(), r.base)];
    return zw::Err(agent.throw_exception(ErrorKind::TypeError,
                                         "right-hand side of 'in' should be an object, got " + std::string(type_name) + "."));
  }
  (void)gc;
  // 3. PrivateElementFind.
  vm.result = Value::boolean(
      operations_on_objects::private_element_find(agent.heap(), Object::from_value(r.base), PropertyKey::from_raw(r.name.raw()))
          .has_value());
  return Continuation::Continue;
}

}  // namespace vemla::bytecode::private_names
