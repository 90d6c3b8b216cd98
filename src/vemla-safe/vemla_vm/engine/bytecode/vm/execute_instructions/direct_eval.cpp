// DirectEvalCall.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/direct_eval.h"

#include <span>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm/intrinsic_behaviours.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/binding_methods/references.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm_roots.h"

namespace vemla::bytecode::direct_eval {

JsResult<Value> direct_eval_call(Agent& agent, GcScope& gc, Vm& vm, uint32_t count, bool in_field_initializer) {
  Heap& heap = agent.heap();
  size_t n = count;
  const bool spread = count == 65535;
  if (spread) {
    const Value c = vm.result;
    if (c.tag() != ValueTag::Integer || c.integer_value() < 0) engine_fault("a spread eval call without its count");
    n = static_cast<size_t>(c.integer_value());
    vm.result = Value();
  }
  if (vm.stack.size() < n + (spread ? 1 : 0)) engine_fault("an eval call with fewer values than its operands");
  const size_t args_at = vm.stack.size() - n;
  const size_t height = args_at - (spread ? 1 : 0);
  // 1. ResolveBinding("eval") and GetValue, the arguments still on the stack (rooted). Where the
  // running LexicalEnvironment is the realm's global one (the top level of a script), that is a
  // global binding, read through the agent's eval site while the site holds (the same site a
  // global read instruction has); its reference's this value is undefined.
  const Value name = String::from_static_str(heap, "eval").value();
  VmRoots& roots = vm_roots(agent);
  const bool at_global = roots.tiers.sites && agent.current_lexical_environment() ==
                                                  Environment(realm::global_environment(heap, agent.current_realm()));
  Value callee = Value();
  Value this_value = Value::undefined();
  if (at_global) {
    if (roots.eval_callee.name == 0) roots.eval_callee.name = site_name_word(name);
    callee = references::site_read(agent, roots.eval_callee);
  }
  if (!callee.is_some()) {
    JsResult<Reference> ref = at_global ? references::site_miss(agent, gc, roots.eval_callee, name, true)
                                        : references::resolve_binding(agent, gc, name, PropertyLookupCache());
    if (!ref) {
      vm.stack.resize(height);
      return zw::Err(ref.error());
    }
    vm.reference = *ref;
    JsResult<Value> got = references::get_value(agent, gc, *vm.reference);
    this_value = references::call_this_value(agent, vm.reference);
    vm.reference.reset();
    if (!got) {
      vm.stack.resize(height);
      return zw::Err(got.error());
    }
    callee = *got;
  }
  // 2. The arguments.
  const std::span<const Value> args(vm.stack.data() + args_at, n);
  if (JsResult<void> depth = agent.check_call_depth(); !depth) {
    vm.stack.resize(height);
    return zw::Err(depth.error());
  }
  const Value eval = Value::heap(ValueTag::BuiltinFunction, current_intrinsics(agent).eval().id());
  JsResult<Value> r = Value::undefined();
  if (callee == eval) {
    // 3. The realm's own eval: PerformEval(first argument, direct, the caller's strictness).
    if (!args.empty())
      r = realm::intrinsic_behaviours::perform_eval(agent, gc, args[0], true, agent.is_strict_mode(), in_field_initializer);
  } else {
    // 4. Any other function: an ordinary call.
    r = operations_on_objects::call(agent, callee, this_value, args, gc);
  }
  vm.stack.resize(height);
  return r;
}

JsResult<Continuation> direct_eval_call_instruction(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in) {
  if (in.b > 1) engine_fault("DirectEvalCall with a flag other than 0 or 1");
  JsResult<Value> r = direct_eval_call(agent, gc, vm, in.a, in.b == 1);
  if (!r) return zw::Err(r.error());
  vm.result = *r;
  return Continuation::Continue;
}

}  // namespace vemla::bytecode::direct_eval
