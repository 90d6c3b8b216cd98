// Set ( [ iterable ] ) and the adding loop the WeakSet constructor shares.
#include "vemla-safe/vemla_vm/ecmascript/builtins/keyed_collections/set_objects/set_constructor.h"

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_iterator_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/array/array.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/array_objects/array_iterator_objects/array_iterator.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/keyed_collections/keyed_storage.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/keyed_collections/set_objects/set_prototype.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/set/set.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/from_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"
#include "vemla-safe/vemla_vm/heap/kind_records_create.h"

namespace vemla::set_constructor {

namespace ops = operations_on_objects;
namespace iter = operations_on_iterator_objects;
using fundamental::arg;
using fundamental::type_error;

JsResult<Value> add_values_from_iterable(Agent& agent, Object target, Value iterable, Object adder, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<Object> t(heap, target);
  Scoped<Object> add(heap, adder);
  // 7. Let iteratorRecord be ? GetIterator(iterable, sync).
  auto record = iter::get_iterator(agent, iterable, gc);
  if (!record) return zw::Err(record.error());
  if (!*record) return zw::Err(agent.throw_not_a_function());
  Scoped<Object> iterator(heap, (*record)->iterator);
  Scoped<Object> next_method(heap, (*record)->next_method);
  // 8. Repeat,
  for (;;) {
    NativeScope step(heap);
    // a-b. Let next be ? IteratorStepValue(iteratorRecord); if DONE, return set.
    auto next = array_iterator::step_value(agent, {iterator.get(heap), next_method.get(heap)}, gc);
    if (!next) return zw::Err(next.error());
    if (!*next) return t.get(heap).value();
    // c-d. Let status be Completion(Call(adder, set, « next »)); IfAbruptCloseIterator.
    const Value call_args[] = {**next};
    auto status = ops::call_function(agent, add.get(heap), t.get(heap).value(), call_args, gc);
    if (!status) return zw::Err(iter::iterator_close_with_error(agent, iterator.get(heap), status.error(), gc));
  }
}

// Set ( [ iterable ] )
JsResult<Value> constructor(Agent& agent, Value, std::span<const Value> a, std::optional<Object> new_target,
                            GcScope& gc) {
  Heap& heap = agent.heap();
  // 1. If NewTarget is undefined, throw a TypeError exception.
  if (!new_target) return zw::Err(type_error(agent, "Cannot call Set as a function"));
  NativeScope scope(heap);
  Scoped<> iterable(heap, arg(a, 0));
  // 2-6. The Set with NewTarget's prototype, and its callable "add" unless iterable is nullish.
  auto made = keyed_storage::construct_prologue(agent, Object::make(ValueTag::Set, records::create_set(heap).id()),
                                                *new_target, ProtoIntrinsics::Set, iterable.get(heap), "add",
                                                "Invalid adder function", gc);
  if (!made) return zw::Err(made.error());
  if (!made->adder) return made->collection.value();
  Scoped<Object> set(heap, made->collection);
  Scoped<Object> add(heap, *made->adder);
  const Value adder = made->adder->value();
  // The bulk path: the intrinsic adder over a plain array, filled as that many calls of add would,
  // with no script and no charge.
  if (keyed_storage::is_builtin_behaviour(heap, adder, &set_prototype::add)) {
    if (auto source = keyed_storage::trivially_iterable_array(agent, iterable.get(heap))) {
      const Set s = Set::from_id(set.get(heap).id());
      const std::span<const Value> values = array::as_slice(heap, *source);
      if (auto room = keyed_storage::check_room(agent, set::length(heap, s) + values.size()); !room) {
        return zw::Err(room.error());
      }
      set::bulk_fill(heap, s, values);
      return set.get(heap).value();
    }
  }
  // 7-8. Add each value the iterator gives.
  return add_values_from_iterable(agent, set.get(heap), iterable.get(heap), add.get(heap), gc);
}

}  // namespace vemla::set_constructor
