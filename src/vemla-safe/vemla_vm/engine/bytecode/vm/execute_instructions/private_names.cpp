// Private names and private environments.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/private_names.h"

#include <string>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/private_elements.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/shape/shape.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/private_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/operators.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm_roots.h"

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

Value* plain_private_slot(Agent& agent, Value base, PropertyKey name, bool field_only) {
  if (base.tag() != ValueTag::Object) return nullptr;
  Heap& heap = agent.heap();
  const OrdinaryObject o = OrdinaryObject::from_id(base.heap_id());
  const ObjectRecord& object = heap.object(o);
  const ObjectShape s = object.shape_handle();
  // The offset, attribute kind and values class: remembered for a tree shape (whose length and
  // class stay), else found in the shape.
  auto& offsets = vm_roots(agent).private_slot_offsets;
  const uint64_t key = name.raw();
  VmRoots::PrivateSlotOffset& memo = offsets.fresh(heap.gc_count())[(s.id() * 5 + name.private_number()) % offsets.size()];
  uint32_t at;
  uint8_t kind;
  ElementArrayKey cls;
  if (memo.key == key && memo.shape == s.id()) {
    at = memo.offset;
    kind = memo.kind;
    cls = static_cast<ElementArrayKey>(memo.values_class);
  } else {
    const ObjectShapeRecord& r = heap.shape(s);
    const std::optional<uint32_t> found = shape::find_key_offset(heap, r, key);
    if (!found) return nullptr;
    at = *found;
    kind = heap.attribute_kind(s, at);
    cls = r.values_cap;
    if (!shape::is_unique(heap, s)) memo = VmRoots::PrivateSlotOffset{key, s.id(), at, kind, static_cast<uint8_t>(cls)};
  }
  // A field has no attributes; a method's are read-only data, an accessor's have functions.
  if (kind != 0 && (field_only || ElementDescriptor::kind_is_accessor(kind))) return nullptr;
  // The slot straight from the values' size class; the other storage classes through the span.
  if (cls >= ElementArrayKey::E1 && cls <= ElementArrayKey::E32) {
    if (Value* slot = heap.elements().size_class_of_checked(cls).find_slot(object.values, at)) return slot;
  }
  const std::span<Value> values = heap.object_values(o);
  return at < values.size() ? &values[at] : nullptr;
}

void forget_resolved_private_names(Agent& agent) {
  vm_roots(agent).resolved_private_names.forget();
  vm_roots(agent).private_accesses.forget();
}

namespace {

// ResolvePrivateIdentifier from the running private environment, remembered per environment and
// description until a collection (which renumbers environments) or a class adds a name.
std::optional<uint32_t> resolve_remembered(Agent& agent, Value description) {
  const PrivateEnvironment env = agent.current_private_environment();
  if (!env) return private_environment::resolve_private_identifier(agent, env, description);
  const uint64_t word = description.raw();
  static_assert(VmRoots::ResolvedPrivateNames::size() == 16, "the hash below picks one of 16 slots");
  VmRoots::ResolvedPrivateName& memo =
      vm_roots(agent).resolved_private_names.fresh(agent.heap().gc_count())[((word ^ env.id()) * 0x9E3779B97F4A7C15ull) >> 60];
  if (memo.environment == env.id() && memo.description == word) return memo.id;
  const std::optional<uint32_t> id = private_environment::resolve_private_identifier(agent, env, description);
  if (id) memo = VmRoots::ResolvedPrivateName{word, env.id(), *id};
  return id;
}

bool op_at(const uint8_t* code, uint32_t at, Instruction op) { return code[at] == static_cast<uint8_t>(op); }

// Remembers that `description`, resolved from the running private environment to `name`, is a
// field or method of `base` (whose plain slot was just found) at a fixed offset of its tree
// shape, for remembered_private_slot.
void remember_private_access(Agent& agent, Value base, Value description, PropertyKey name) {
  Heap& heap = agent.heap();
  const uint32_t environment = agent.current_private_environment().id();
  if (base.tag() != ValueTag::Object || environment == 0) return;
  const ObjectRecord& object = heap.object(OrdinaryObject::from_id(base.heap_id()));
  const ObjectShape s = object.shape_handle();
  if (shape::is_unique(heap, s)) return;
  const ObjectShapeRecord& r = heap.shape(s);
  const ElementArrayKey cls = r.values_cap;
  if (cls < ElementArrayKey::E1 || cls > ElementArrayKey::E32) return;
  const std::optional<uint32_t> found = shape::find_key_offset(heap, r, name.raw());
  if (!found) return;
  const uint8_t kind = heap.attribute_kind(s, *found);
  if (ElementDescriptor::kind_is_accessor(kind)) return;
  vm_roots(agent).private_accesses.fresh(heap.gc_count())[private_access_slot(description.raw(), environment, s.id())] =
      VmRoots::PrivateAccess{description.raw(), name.raw(), environment, s.id(), *found, static_cast<uint8_t>(cls), kind};
}

// The reads and the store the compiler puts right after a private reference, done at once on a
// plain field or method: `o.#x` (GetValue), `o.#m()` (GetValueKeepReference, the reference stays
// for the call) and `o.#x = local` (PushReference, GetValueFromIndex, PopReference, PutValue).
// Answers whether it ran them; tracing shows every instruction, so it declines there.
bool run_plain_access(Agent& agent, Vm& vm, const ColdInstruction& in, const Reference& r, PropertyKey name,
                      Value description, const uint8_t* code) {
  if (agent.options().print_internals || !Vm::tiers(agent).caches) return false;
  // The stream's padding covers the longest pattern past the last instruction.
  const uint32_t next = in.next;
  if (op_at(code, next, Instruction::GetValue) || op_at(code, next, Instruction::GetValueKeepReference)) {
    const Value* at = plain_private_slot(agent, r.base, name, false);
    if (!at) return false;
    // A field whose initialiser has not run yet is not there: the full path throws.
    const Value v = *at;
    if (!v.is_some()) return false;
    remember_private_access(agent, r.base, description, name);
    vm.result = v;
    if (op_at(code, next, Instruction::GetValueKeepReference)) vm.reference = r;
    vm.ip = next + static_cast<uint32_t>(length(Instruction::GetValue));
    return true;
  }
  const uint32_t load = next + static_cast<uint32_t>(length(Instruction::PushReference));
  const uint32_t pop = load + static_cast<uint32_t>(length(Instruction::GetValueFromIndex));
  const uint32_t put = pop + static_cast<uint32_t>(length(Instruction::PopReference));
  if (op_at(code, next, Instruction::PushReference) && op_at(code, load, Instruction::GetValueFromIndex) &&
      op_at(code, pop, Instruction::PopReference) && op_at(code, put, Instruction::PutValue)) {
    const size_t local = static_cast<size_t>(vm.frame_base) + read_u16(code + load + 1);
    if (local >= vm.stack.size()) return false;
    Value* at = plain_private_slot(agent, r.base, name, true);
    if (!at) return false;
    Value& slot = *at;
    if (!slot.is_some()) return false;
    slot = vm.stack[local];
    remember_private_access(agent, r.base, description, name);
    vm.ip = put + static_cast<uint32_t>(length(Instruction::PutValue));
    return true;
  }
  return false;
}

}  // namespace

JsResult<Continuation> make_private_reference(Agent& agent, GcScope&, Vm& vm, const ColdInstruction& in) {
  // 1. The description and the base.
  const ExecutableCode& code = *vm.store->get(vm.executable).code;
  const auto constants = code.constants();
  if (in.a >= constants.size() || !constants[in.a].is_string()) engine_fault("MakePrivateReference without its description");
  if (!vm.result.is_some()) engine_fault("MakePrivateReference with an empty result register");
  // 2. ResolvePrivateIdentifier through the running private environments.
  std::optional<uint32_t> id = resolve_remembered(agent, constants[in.a]);
  if (!id) engine_fault("a private name that no private environment declares");
  // 3. A strict property reference whose key is the PrivateName.
  const PropertyKey name = PropertyKey::private_name(*id);
  Reference r;
  r.kind = ReferenceKind::Property;
  r.strict = true;
  r.base = vm.result;
  r.name = Value::from_raw(name.raw());
  vm.result = Value();
  if (run_plain_access(agent, vm, in, r, name, constants[in.a], code.stream().data())) return Continuation::Continue;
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
  vm.result = Value::boolean(operations_on_objects::private_element_present(
      agent.heap(), Object::from_value(r.base), PropertyKey::from_raw(r.name.raw())));
  return Continuation::Continue;
}

}  // namespace vemla::bytecode::private_names
