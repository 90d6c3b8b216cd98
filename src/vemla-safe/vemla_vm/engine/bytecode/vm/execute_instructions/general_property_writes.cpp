// The general store of a named property instruction: see general_property_writes.h.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/general_property_writes.h"

#include "vemla-safe/vemla_vm/ecmascript/builtins/proxy/proxy_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/binding_methods/references.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/accessor_calls.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/inline_calls.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/keyed_named_access.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/proxy_trap_calls.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm_roots.h"

namespace vemla::bytecode::general_property_writes {

using general_paths::entered_accessor_frame;
using general_paths::push;

Step write_property(Agent& agent, GcScope& gc, Vm& vm, const WriteOperands& operands, JsError& error) {
  Heap& heap = agent.heap();
  const bool index_form = operands.index_form;
  const Value base = operands.base;
  const PropertyKey key = keyed_named_access::identifier_key(heap, operands.name);
  const uint32_t refused_own = operands.refused_own;
  const uint32_t next = operands.next;
  ExecutableCode* const code_block = operands.code_block;
  const VmTiers& tier = operands.tier;
  // A script setter runs on an inline frame (its value dropped at its return): one the lean
  // entry takes is entered here at once, with the value as its one argument above the
  // store's operands, which leave the stack (as enter_setter lays it out).
  if (tier.caches && tier.inline_calls && base.tag() == ValueTag::Object && vm.result.is_some()) {
    if (const uint32_t f = accessor_calls::setter_of(agent, base, key, operands.cache, refused_own); f != 0) {
      const Value setter = Value::heap(ValueTag::ECMAScriptFunction, f);
      if (const inline_calls::PlainCallee c = inline_calls::plain_callee(agent, vm, setter); c.record != nullptr) {
        const Value value = vm.result;
        vm.result = Value();
        if (!index_form) vm.stack.pop_back();
        const auto height = static_cast<uint32_t>(vm.stack.size());
        push(heap, vm, value);
        ExecutableCode* const entered =
            inline_calls::enter_plain_callee(agent, vm, c, setter, base, height, height, next, code_block);
        vm_roots(agent).frames.top().kind = FrameKind::SetterCall;
        return {Outcome::Entered, entered, 0};
      }
    }
  }
  if (tier.caches && tier.inline_calls && base.tag() == ValueTag::Object) {
    if (const Step s = entered_accessor_frame(vm,
                                              accessor_calls::enter_setter(agent, vm, base, key, operands.cache,
                                                                           !index_form, next, code_block, refused_own),
                                              error);
        s.outcome != Outcome::Declined) {
      return s;
    }
  }
  // A proxy's "set" trap likewise (its answer checked at its return): one the lean entry
  // takes is entered here at once, laid out as enter_set_trap lays it out (the store's
  // operands leave the stack); without a trap the target's own writable data property takes
  // the value at once.
  if (tier.inline_calls && base.tag() == ValueTag::Proxy) {
    Value plain;
    if (const auto trap = proxy_trap_calls::plain_trap_call(agent, base, key, true, plain)) {
      if (const inline_calls::PlainCallee c = inline_calls::plain_callee(agent, vm, trap->function);
          c.record != nullptr) {
        const Value key_value = Value::from_raw(key.raw());
        const Value value = vm.result;
        vm.result = Value();
        if (!index_form) vm.stack.pop_back();
        push(heap, vm, trap->target);
        push(heap, vm, key_value);
        push(heap, vm, value);
        push(heap, vm, Value::boolean(agent.is_strict_mode()));
        const auto height = static_cast<uint32_t>(vm.stack.size());
        push(heap, vm, trap->target);
        push(heap, vm, key_value);
        push(heap, vm, value);
        push(heap, vm, base);
        ExecutableCode* const entered = inline_calls::enter_plain_callee(agent, vm, c, trap->function, trap->handler,
                                                                         height, height, next, code_block);
        vm_roots(agent).frames.top().kind = FrameKind::ProxySet;
        return {Outcome::Entered, entered, 0};
      }
    } else if (plain.is_undefined() && proxy::forwarded_set(heap, Proxy::from_id(base.heap_id()), key, vm.result)) {
      // [[Set]] 7: no trap, target.[[Set]](P, V, Receiver), done as the target's own write.
      vm.result = Value();
      if (!index_form) vm.stack.pop_back();
      return {Outcome::Answered};
    }
  }
  if (tier.inline_calls && base.tag() == ValueTag::Proxy) {
    bool stored = false;
    if (const Step s =
            entered_accessor_frame(vm,
                                   proxy_trap_calls::enter_set_trap(agent, vm, base, key, !index_form,
                                                                    agent.is_strict_mode(), next, stored, code_block),
                                   error);
        s.outcome != Outcome::Declined) {
      return s;
    }
    if (stored) {
      vm.result = Value();
      if (!index_form) vm.stack.pop_back();
      return {Outcome::Answered};
    }
  }
  Reference r;
  r.kind = ReferenceKind::Property;
  r.strict = agent.is_strict_mode();
  r.base = base;
  r.name = Value::from_raw(key.raw());
  JsResult<void> ok = references::put_value(agent, gc, r, vm.result);
  vm.result = Value();
  if (!index_form) vm.stack.pop_back();
  if (!ok) {
    error = ok.error();
    return {Outcome::Thrown};
  }
  return {Outcome::Answered};
}

}  // namespace vemla::bytecode::general_property_writes
