#pragma once
// Private names: every evaluation of a class body gets a fresh private environment holding its
// names (a block of the agent's private-name numbers), `o.#x` makes a private reference (a
// strict property reference whose key is the PrivateName), `#x in o` asks whether o has it.

#include <cstdint>
#include <optional>

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/cold.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm_roots.h"

namespace vemla::bytecode::private_names {

// The slot of `name` on `base` when base is an ordinary object that holds it as a field or a
// method (a data slot read or written without running script), or null: accessors, other kinds,
// absent names and their errors take the full path. `field_only`: methods are refused too (a
// store). Every element is added with its class's others before the first initialiser runs, so
// the slot of a field whose initialiser has not run yet holds the empty word: to script code
// that field is not there yet, and callers other than its initialisation check the slot.
// The pointer stays valid until the next allocation in the heap.
Value* plain_private_slot(Agent& agent, Value base, PropertyKey name, bool field_only);

// The hash slot of a remembered private access.
[[gnu::always_inline]] inline size_t private_access_slot(uint64_t description, uint32_t environment, uint32_t shape) {
  static_assert(decltype(VmRoots::private_accesses)::size() == 32, "the hash below picks one of 32 slots");
  return static_cast<size_t>(((description ^ (uint64_t{shape} << 24) ^ environment) * 0x9E3779B97F4A7C15ull) >> 59);
}

// The slot plain_private_slot answers for the private identifier `description` (resolved from the
// running private environment) on `base`, when a private access of the same description, running
// private environment and tree shape found it before; `name` takes the private name's key word.
// Null when none is remembered (the full path resolves the name, finds the slot and remembers
// them). `field_only` refuses methods as plain_private_slot does. Nothing here allocates; the
// pointer stays valid until the next allocation in the heap.
[[gnu::always_inline]] inline Value* remembered_private_slot(Agent& agent, Value base, Value description,
                                                             bool field_only, uint64_t& name) {
  if (base.tag() != ValueTag::Object) return nullptr;
  Heap& heap = agent.heap();
  const OrdinaryObject o = OrdinaryObject::from_id(base.heap_id());
  if (o.id() == 0 || o.index() >= heap.object_count()) return nullptr;
  const ObjectRecord& object = heap.object(o);
  const uint32_t shape = object.shape_handle().id();
  const uint32_t environment = agent.current_private_environment().id();
  const VmRoots::PrivateAccess& memo =
      vm_roots(agent).private_accesses.fresh(heap.gc_count())[private_access_slot(description.raw(), environment, shape)];
  if (memo.description != description.raw() || memo.environment != environment || memo.shape != shape ||
      environment == 0 || (field_only && memo.kind != 0)) {
    return nullptr;
  }
  name = memo.name;
  return heap.elements().size_class_of_checked(static_cast<ElementArrayKey>(memo.values_class)).find_slot(object.values, memo.offset);
}

// Forgets every remembered resolution of a private identifier (a class added a name, which may
// shadow an outer one).
void forget_resolved_private_names(Agent& agent);

JsResult<Continuation> enter_private_environment(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
JsResult<Continuation> exit_private_environment(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
JsResult<Continuation> make_private_reference(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
JsResult<Continuation> has_private_element(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);

}  // namespace vemla::bytecode::private_names
