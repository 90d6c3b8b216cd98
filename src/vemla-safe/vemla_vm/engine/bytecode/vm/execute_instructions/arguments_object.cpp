// CreateUnmappedArgumentsObject.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/arguments_object.h"

#include <utility>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla::bytecode::arguments_object {

JsResult<Continuation> create_unmapped_arguments_object(Agent& agent, GcScope&, Vm& vm, const ColdInstruction&) {
  Heap& heap = agent.heap();
  // 1. The call's argument list, from the position its parameters have reached.
  if (vm.iterator_stack.empty() || !vm.iterator_stack.back().is(IteratorRecordKind::SliceIterator))
    engine_fault("CreateUnmappedArgumentsObject without the call's argument list on the iterator stack");
  const uint32_t start = vm.iterator_stack.back().index;
  const uint32_t n = vm.arguments.size() > start ? static_cast<uint32_t>(vm.arguments.size() - start) : 0;
  // 2. The running realm's %Object.prototype%.
  const Intrinsics in = current_intrinsics(agent);
  const Value throw_type_error = Value::heap(ValueTag::BuiltinFunction, in.throw_type_error().id());
  const Value values = Value::heap(ValueTag::BuiltinFunction, in.array_prototype_values().id());
  // 3-6. The record: "length", "callee", Symbol.iterator, then the indexes, made in one step
  // with their attributes (one shape walk with the attributes, one values vector). Nothing here
  // collects, so the values are read straight from the argument list.
  using Property = std::pair<PropertyKey, ordinary::PropertyDescriptor>;
  std::vector<Property> properties;
  heap.grow([&] { properties.reserve(n + 3); });
  ordinary::PropertyDescriptor length = ordinary::PropertyDescriptor::data(*Value::try_from_i64(n));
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
    properties.push_back({*PropertyKey::try_from(i), ordinary::PropertyDescriptor::data(vm.arguments[start + i])});
  }
  const uint64_t prototype = Object::ordinary(in.object_prototype()).value().raw();
  auto made = ordinary::create_object_with_properties(heap, prototype, properties);
  if (!made) return zw::Err(agent.throw_allocation_exception(made.error()));
  const OrdinaryObject o = *made;
  // 8. A value of the Arguments kind.
  vm.result = Value::heap(ValueTag::Arguments, o.id());
  return Continuation::Continue;
}

}  // namespace vemla::bytecode::arguments_object
