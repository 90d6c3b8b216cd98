// CreateUnmappedArgumentsObject.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/arguments_object.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/shape/shape.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/binding_methods/references.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/arguments_elements.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm_roots.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla::bytecode::arguments_object {

namespace {

// The slot of the remembered shape for `n` indexes under `prototype` (emptied when the prototype
// or the collection changed), or null when that many indexes are not remembered.
uint32_t* remembered_shape(Agent& agent, uint64_t prototype, uint32_t n) {
  if (n >= kRememberedShapes) return nullptr;
  VmRoots& roots = vm_roots(agent);
  const uint64_t gc_count = agent.heap().gc_count();
  if (roots.arguments_prototype != prototype || roots.arguments_shapes_gc_count != gc_count) {
    std::fill(std::begin(roots.arguments_shapes), std::end(roots.arguments_shapes), 0u);
    roots.arguments_prototype = prototype;
    roots.arguments_shapes_gc_count = gc_count;
  }
  return &roots.arguments_shapes[n];
}

// An arguments object on its remembered shape: the slots filled in key order ("length", the
// hole of the "callee" accessor, Symbol.iterator, the indexes) and the accessor's function
// listed with the object.
zw::Result<OrdinaryObject, AllocationFailure> create_on_shape(Heap& heap, ObjectShape shape, Value length,
                                                              Value throw_type_error, Value values,
                                                              std::span<const Value> arguments) {
  const Value head[kSlotsBeforeIndexes] = {length, Value(), values};
  // The usual case writes the slots where they go, with room in the records and the class.
  OrdinaryObject made = heap.create_object_in_room(shape, head, arguments);
  if (!made) {
    Value slots[kSlotsBeforeIndexes + kRememberedShapes];
    std::copy(std::begin(head), std::end(head), slots);
    std::copy(arguments.begin(), arguments.end(), slots + kSlotsBeforeIndexes);
    auto general = heap.try_create_object(shape, std::span<const Value>(slots, kSlotsBeforeIndexes + arguments.size()));
    if (!general) return zw::Err(general.error());
    made = *general;
  }
  // The "callee" accessor's one function is listed with the object rather than entered in an
  // accessor map of its own: asked for, the accessor answers it as getter and setter.
  if (!heap.add_listed_accessor_in_room(made, throw_type_error)) {
    if (auto listed = heap.add_listed_accessor(made, throw_type_error); !listed) return zw::Err(listed.error());
  }
  return made;
}

}  // namespace

zw::Result<Value, AllocationFailure> make_unmapped(Agent& agent, std::span<const Value> arguments) {
  Heap& heap = agent.heap();
  const auto n = static_cast<uint32_t>(arguments.size());
  const Value length_value = *Value::try_from_i64(n);
  // The common counts take the shape the first such object of this collection was made on, with
  // the running realm's two functions as last taken (while it is the same realm).
  VmRoots& roots = vm_roots(agent);
  const uint32_t realm = agent.current_realm().id();
  if (n < kRememberedShapes && roots.arguments_shapes_gc_count == heap.gc_count() && roots.arguments_realm == realm &&
      roots.arguments_shapes[n] != 0) {
    auto made = create_on_shape(heap, ObjectShape::from_id(roots.arguments_shapes[n]), length_value,
                                Value::from_raw(roots.arguments_throw_type_error), Value::from_raw(roots.arguments_values),
                                arguments);
    if (!made) return zw::Err(made.error());
    return Value::heap(ValueTag::Arguments, made->id());
  }
  // 2. The running realm's %Object.prototype%.
  const Intrinsics in_realm = current_intrinsics(agent);
  const Value throw_type_error = Value::heap(ValueTag::BuiltinFunction, in_realm.throw_type_error().id());
  const Value values = Value::heap(ValueTag::BuiltinFunction, in_realm.array_prototype_values().id());
  const uint64_t prototype = Object::ordinary(in_realm.object_prototype()).value().raw();
  uint32_t* memo = remembered_shape(agent, prototype, n);
  roots.arguments_realm = realm;
  roots.arguments_throw_type_error = throw_type_error.raw();
  roots.arguments_values = values.raw();
  if (memo && *memo != 0) {
    auto made = create_on_shape(heap, ObjectShape::from_id(*memo), length_value, throw_type_error, values, arguments);
    if (!made) return zw::Err(made.error());
    return Value::heap(ValueTag::Arguments, made->id());
  }
  // 3-6. The record: "length", "callee", Symbol.iterator, then the indexes, made in one step
  // with their attributes (one shape walk with the attributes, one values vector).
  using Property = std::pair<PropertyKey, ordinary::PropertyDescriptor>;
  std::vector<Property> properties;
  heap.grow([&] { properties.reserve(n + 3); });
  ordinary::PropertyDescriptor length = ordinary::PropertyDescriptor::data(length_value);
  length.enumerable = false;
  ordinary::PropertyDescriptor callee;
  callee.get = throw_type_error;
  callee.set = throw_type_error;
  callee.enumerable = false;
  callee.configurable = false;
  ordinary::PropertyDescriptor iterator = ordinary::PropertyDescriptor::data(values);
  iterator.enumerable = false;
  properties.push_back({PropertyKey::from_static_str(heap, "length"), length});
  properties.push_back({PropertyKey::from_static_str(heap, "callee"), callee});
  properties.push_back({PropertyKey::from(Heap::well_known(WellKnownSymbol::Iterator)), iterator});
  for (uint32_t i = 0; i < n; ++i) {
    properties.push_back({*PropertyKey::try_from(i), ordinary::PropertyDescriptor::data(arguments[i])});
  }
  auto made = ordinary::create_object_with_properties(heap, prototype, properties);
  if (!made) return zw::Err(made.error());
  const OrdinaryObject o = *made;
  // Making objects never collects, so the memo is still this collection's.
  if (memo) {
    const ObjectShape shape = ObjectShape::from_id(shape_id_of(heap.object(o).shape));
    if (!shape::is_unique(heap, shape)) *memo = shape.id();
  }
  // 8. A value of the Arguments kind.
  return Value::heap(ValueTag::Arguments, o.id());
}

namespace {

// CreateUnmappedArgumentsObject; Load; IteratorPop (a body that keeps the object in a local
// and has no parameters to bind from the list): the push and the pop are done here, and ip
// goes past them. The trace shows every instruction, so it keeps them.
// The instruction has no operands, so its operand bytes are the next instructions' (the
// stream's padding covers them).
static_assert(length(Instruction::CreateUnmappedArgumentsObject) == 1 && length(Instruction::Load) == 1 &&
              length(Instruction::IteratorPop) == 1);
void take_following_pop(Agent& agent, Vm& vm, const ColdInstruction& in) {
  if (agent.options().print_internals) return;
  if (in.operands[0] != static_cast<uint8_t>(Instruction::Load) ||
      in.operands[1] != static_cast<uint8_t>(Instruction::IteratorPop)) {
    return;
  }
  agent.heap().grow([&] { vm.stack.push_back(vm.result); });
  vm.result = Value();
  vm.iterator_stack.pop_back();
  vm.ip = in.next + 2;
}

}  // namespace

bool begins_with_arguments_object(const Agent& agent, const ExecutableCode& code) {
  if (agent.options().print_internals) return false;
  const std::span<const uint8_t> ops = code.instructions();
  return ops.size() >= kEntryLength && ops[0] == static_cast<uint8_t>(Instruction::CreateUnmappedArgumentsObject) &&
         ops[1] == static_cast<uint8_t>(Instruction::Load) && ops[2] == static_cast<uint8_t>(Instruction::IteratorPop);
}

void enter_past_arguments_object(Heap& heap, Vm& vm, uint32_t frame_base, Value arguments) {
  // The object takes the first argument's slot when there is one (values need no destruction:
  // the cut is the end pointer's move).
  std::vector<Value>& stack = vm.stack;
  if (stack.size() > frame_base) {
    stack[frame_base] = arguments;
    stack.erase(stack.begin() + frame_base + 1, stack.end());
  } else {
    stack.resize(frame_base);
    heap.grow([&] { stack.push_back(arguments); });
  }
  vm.result = Value();
  vm.ip = kEntryLength;
}

JsResult<Continuation> create_unmapped_arguments_object(Agent& agent, GcScope&, Vm& vm, const ColdInstruction& in) {
  // 1. The call's argument list, from the position its parameters have reached.
  if (vm.iterator_stack.empty() || !vm.iterator_stack.back().is(IteratorRecordKind::SliceIterator))
    engine_fault("CreateUnmappedArgumentsObject without the call's argument list on the iterator stack");
  const uint32_t start = vm.iterator_stack.back().index;
  const uint32_t n = vm.arguments.size() > start ? static_cast<uint32_t>(vm.arguments.size() - start) : 0;
  const zw::Result<Value, AllocationFailure> made =
      make_unmapped(agent, std::span<const Value>(vm.arguments).subspan(start, n));
  if (!made) return zw::Err(agent.throw_allocation_exception(made.error()));
  vm.result = *made;
  take_following_pop(agent, vm, in);
  return Continuation::Continue;
}

bool begins_keeping_arguments(const Agent& agent, const ExecutableCode& code) {
  if (agent.options().print_internals) return false;
  const std::span<const uint8_t> ops = code.instructions();
  return !ops.empty() && ops[0] == static_cast<uint8_t>(Instruction::KeepArgumentsBelowFrame);
}

void enter_keeping_arguments(Heap& heap, Vm& vm, uint32_t args_at, uint32_t count) {
  std::vector<Value>& stack = vm.stack;
  // (The callers' arguments are the top of the stack: the cut is for a caller that left more.)
  if (__builtin_expect(stack.size() != static_cast<size_t>(args_at) + count, 0))
    heap.grow([&] { stack.resize(static_cast<size_t>(args_at) + count); });
  if (__builtin_expect(stack.size() < stack.capacity(), 1)) {
    stack.push_back(Value::integer(count));
  } else {
    heap.grow([&] { stack.push_back(Value::integer(count)); });
  }
  vm.frame_base = args_at + count;
  vm.result = Value();
  vm.ip = kKeepEntryLength;
}

JsResult<Continuation> keep_arguments_below_frame(Agent& agent, GcScope&, Vm& vm, const ColdInstruction&) {
  // The call's argument list, from the position its parameters have reached (none: the body
  // has no parameters), goes on the stack where the frame would begin.
  if (vm.iterator_stack.empty() || !vm.iterator_stack.back().is(IteratorRecordKind::SliceIterator))
    engine_fault("KeepArgumentsBelowFrame without the call's argument list on the iterator stack");
  if (vm.stack.size() < vm.frame_base) engine_fault("KeepArgumentsBelowFrame below its frame");
  const uint32_t start = vm.iterator_stack.back().index;
  const uint32_t n = vm.arguments.size() > start ? static_cast<uint32_t>(vm.arguments.size() - start) : 0;
  std::vector<Value>& stack = vm.stack;
  stack.resize(vm.frame_base);
  agent.heap().grow([&] {
    stack.reserve(stack.size() + n + 1);
    stack.insert(stack.end(), vm.arguments.begin() + start, vm.arguments.begin() + start + n);
    stack.push_back(Value::integer(n));
  });
  vm.frame_base += n;
  vm.result = Value();
  vm.iterator_stack.pop_back();
  return Continuation::Continue;
}

namespace {

// The arguments slot `s` of the running frame: the count of the kept arguments, or the object.
Value& arguments_slot(Vm& vm, uint32_t s) {
  if (static_cast<size_t>(vm.frame_base) + s >= vm.stack.size()) engine_fault("an arguments slot beyond the value stack");
  return vm.stack[vm.frame_base + s];
}

}  // namespace

JsResult<Continuation> get_arguments_length(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in) {
  const Value kept = arguments_slot(vm, in.a);
  if (kept.tag() == ValueTag::Integer) {
    vm.result = kept;
    return Continuation::Continue;
  }
  if (kept.tag() != ValueTag::Arguments) engine_fault("GetArgumentsLength without its arguments");
  // The object was made: its "length", as any property read (a getter on the object may have
  // changed it).
  JsResult<Value> v = operations_on_objects::get_v(agent, kept, PropertyKey::from_static_str(agent.heap(), "length"), gc);
  if (!v) return zw::Err(v.error());
  vm.result = *v;
  return Continuation::Continue;
}

JsResult<Continuation> get_argument_with_key(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in) {
  if (!vm.result.is_some()) engine_fault("GetArgumentWithKey without its key");
  Value kept = arguments_slot(vm, in.a);
  if (const Value v = kept_argument(vm.stack, vm.frame_base, kept, vm.result); v.is_some()) {
    vm.result = v;
    return Continuation::Continue;
  }
  if (kept.tag() == ValueTag::Integer) {
    // The object, over the kept values, in the running realm (the body's).
    const auto n = static_cast<uint64_t>(kept.integer_value());
    if (n > vm.frame_base) engine_fault("GetArgumentWithKey with more arguments than lie below the frame");
    const zw::Result<Value, AllocationFailure> made =
        make_unmapped(agent, std::span<const Value>(vm.stack.data() + (vm.frame_base - n), n));
    if (!made) return zw::Err(agent.throw_allocation_exception(made.error()));
    kept = *made;
    arguments_slot(vm, in.a) = kept;
  }
  if (kept.tag() != ValueTag::Arguments) engine_fault("GetArgumentWithKey without its arguments");
  // GetValue of the property reference (the key converted there), the object and the key rooted
  // in the reference register while it runs.
  Reference r;
  r.kind = ReferenceKind::PropertyExpression;
  r.strict = agent.is_strict_mode();
  r.name = vm.result;
  r.base = kept;
  vm.result = Value();
  vm.reference = r;
  JsResult<Value> v = references::get_value(agent, gc, *vm.reference);
  vm.reference.reset();
  if (!v) return zw::Err(v.error());
  vm.result = *v;
  return Continuation::Continue;
}

}  // namespace vemla::bytecode::arguments_object
