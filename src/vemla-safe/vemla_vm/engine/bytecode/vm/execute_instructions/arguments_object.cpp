// CreateUnmappedArgumentsObject.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/arguments_object.h"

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
  // (its shape follows one transition per key), then the three properties that are not plain
  // data made what they are. Nothing here collects, so the values are read straight from the
  // argument list.
  std::vector<ordinary::Entry> entries;
  heap.grow([&] { entries.reserve(n + 3); });
  const PropertyKey length_key = PropertyKey::from_static_str(heap, "length");
  const PropertyKey callee_key = PropertyKey::from_static_str(heap, "callee");
  const PropertyKey iterator_key = PropertyKey::from(Heap::well_known(WellKnownSymbol::Iterator));
  entries.push_back({length_key, *Value::try_from_i64(n)});
  entries.push_back({callee_key, Value::undefined()});
  entries.push_back({iterator_key, values});
  for (uint32_t i = 0; i < n; ++i) entries.push_back({*PropertyKey::try_from(i), vm.arguments[start + i]});
  auto made = ordinary::create_object(heap, in.object_prototype(), entries);
  if (!made) return zw::Err(agent.throw_allocation_exception(made.error()));
  const OrdinaryObject o = *made;
  auto define = [&](PropertyKey key, const ordinary::PropertyDescriptor& desc) -> JsResult<void> {
    auto ok = ordinary::define_own_property(heap, o, key, desc);
    if (!ok) return zw::Err(agent.throw_allocation_exception(ok.error()));
    if (!*ok) engine_fault("an arguments object refused one of its own properties");
    return zw::Ok();
  };
  ordinary::PropertyDescriptor length;
  length.enumerable = false;
  if (JsResult<void> ok = define(length_key, length); !ok) return zw::Err(ok.error());
  ordinary::PropertyDescriptor callee;
  callee.get = throw_type_error;
  callee.set = throw_type_error;
  callee.enumerable = false;
  callee.configurable = false;
  if (JsResult<void> ok = define(callee_key, callee); !ok) return zw::Err(ok.error());
  ordinary::PropertyDescriptor iterator;
  iterator.enumerable = false;
  if (JsResult<void> ok = define(iterator_key, iterator); !ok) return zw::Err(ok.error());
  // 8. A value of the Arguments kind.
  vm.result = Value::heap(ValueTag::Arguments, o.id());
  return Continuation::Continue;
}

}  // namespace vemla::bytecode::arguments_object
