// Iterator ( ) and the eager methods and accessors of %Iterator.prototype%.
#include "vemla-safe/vemla_vm/ecmascript/builtins/control_abstraction_objects/iteration/iterator_prototype.h"

#include <cstdint>
#include <string_view>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/array_likes.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_iterator_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/testing_and_comparison.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/type_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/builtin_function/builtin_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/generator/generator.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/prepared_callback/prepared_callback.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/from_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla {

namespace {

namespace ops = operations_on_objects;
namespace iter = operations_on_iterator_objects;
using fundamental::arg;
using fundamental::type_error;

// The eager methods that call a callback per value, one row each: the callback's name in the
// not-callable message, and what a callback result does.
enum class Eager : uint8_t { Every, Find, ForEach, Some, Reduce };
struct EagerRow {
  std::string_view not_callable;
};
constexpr EagerRow kEagerRows[] = {
    {"'predicate' is not callable"},  // Every
    {"'predicate' is not callable"},  // Find
    {"'procedure' is not callable"},  // ForEach
    {"'predicate' is not callable"},  // Some
    {"'reducer' is not callable"},    // Reduce
};

// GetIteratorDirect(O) with the helpers' messages: O must be an object with a callable "next".
JsResult<iter::IteratorRecord> iterator_direct(Agent& agent, Object o, GcScope& gc) {
  auto record = iter::get_iterator_direct(agent, o, gc);
  if (!record) return zw::Err(record.error());
  if (!*record) return zw::Err(type_error(agent, "not a function"));
  return **record;
}

// Whether the record GetIteratorDirect read is a generator with the intrinsic next (of any realm:
// the direct step makes no objects, so the realm is not observable). The record never changes
// while a helper runs, so this is asked once.
bool steps_directly(Agent& agent, Object iterator, Object next) {
  const Value n = next.value();
  if (iterator.value().tag() != ValueTag::Generator || n.tag() != ValueTag::BuiltinFunction) return false;
  const BuiltinFunctionRecord& r = builtin_function::record(agent.heap(), BuiltinFunction::from_id(n.heap_id()));
  return r.behaviour != nullptr && r.behaviour->fn == &generator::next;
}

// IteratorStepValue(iterated) over the record GetIteratorDirect read (rooted by the caller). A
// generator with the intrinsic next (`steps` given) is resumed directly, without result objects;
// anything else through the protocol.
JsResult<std::optional<Value>> step_value(Agent& agent, generator::DirectSteps* steps, const Scoped<Object>& iterator,
                                          const Scoped<Object>& next, GcScope& gc) {
  Heap& heap = agent.heap();
  if (!steps) return iter::iterator_step_value(agent, iter::IteratorRecord{iterator.get(heap), next.get(heap)}, gc);
  generator::GeneratorStep s = steps->step(agent, iterator, gc);
  switch (s.kind) {
    case generator::GeneratorStep::Kind::Yielded: return std::optional<Value>(s.value);
    case generator::GeneratorStep::Kind::Done: return std::optional<Value>();
    case generator::GeneratorStep::Kind::Error: return zw::Err(s.error);
    case generator::GeneratorStep::Kind::ResultObject: break;
  }
  // A delegating yield handed over a result object: read it as the protocol does.
  std::optional<Object> result = Object::try_from_value(s.value);
  if (!result) return zw::Err(type_error(agent, "The iterator result was not an object"));
  NativeScope scope(heap);
  Scoped<Object> kept(heap, *result);
  auto done = iter::iterator_complete(agent, *result, gc);
  if (!done) return zw::Err(done.error());
  if (*done) return std::optional<Value>();
  auto value = ops::get(agent, kept.get(heap), PropertyKey::from_static_str(heap, "value"), gc);
  if (!value) return zw::Err(value.error());
  return std::optional<Value>(*value);
}

JsResult<Value> run_eager(Agent& agent, Eager kind, Value this_value, std::span<const Value> a, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1-2. Let O be the this value; if O is not an Object, throw a TypeError.
  std::optional<Object> o = Object::try_from_value(this_value);
  if (!o) return zw::Err(type_error(agent, "'this' is not an object"));
  NativeScope scope(heap);
  Scoped<Object> iterator(heap, *o);
  // 3. If IsCallable(callback) is false, let error be a TypeError and return
  //    ? IteratorClose(O, error): the TypeError is thrown whatever "return" does.
  const Value callback_value = arg(a, 0);
  if (!callback_value.is_function()) {
    JsError e = type_error(agent, kEagerRows[static_cast<size_t>(kind)].not_callable);
    return zw::Err(iter::iterator_close_with_error(agent, *o, e, gc));
  }
  Scoped<Object> callback(heap, Object::from_value(callback_value));
  Scoped<> accumulator(heap, Value::undefined());
  // 4. Let iterated be ? GetIteratorDirect(O).
  auto direct = iterator_direct(agent, *o, gc);
  if (!direct) return zw::Err(direct.error());
  Scoped<Object> next(heap, direct->next_method);
  std::optional<generator::DirectSteps> steps;
  if (steps_directly(agent, iterator.get(heap), next.get(heap))) steps.emplace(agent);
  generator::DirectSteps* stepper = steps ? &*steps : nullptr;
  auto next_value = [&] { return step_value(agent, stepper, iterator, next, gc); };
  // One prepared call for every value (the same Call, counted the same way).
  PreparedCallback prepared = prepare_callback_call(agent, callback.get(heap).value());
  // The counter is 64 bits: it cannot wrap however long the iterator runs.
  int64_t counter = 0;
  // The value being visited, rooted while the callback runs (find answers it).
  Scoped<> kept(heap, Value::undefined());
  if (kind == Eager::Reduce) {
    if (a.size() >= 2) {
      // 5. initialValue is present: the accumulator starts with it and the counter at 0.
      accumulator.replace(heap, a[1]);
    } else {
      // 6. Otherwise the first value is the accumulator (the iterator is not closed on errors)
      //    and the counter starts at 1.
      auto first = next_value();
      if (!first) return zw::Err(first.error());
      if (!*first) return zw::Err(type_error(agent, "'this' was done"));
      accumulator.replace(heap, **first);
      counter = 1;
    }
  }
  for (;;) {
    // a. Let value be ? IteratorStepValue(iterated); done ends the loop.
    auto step = next_value();
    if (!step) return zw::Err(step.error());
    if (!*step) break;
    const Value value = **step;
    // b. Call the callback with undefined as this; an error closes the iterator.
    Value arguments[3];
    std::span<const Value> args;
    if (kind == Eager::Reduce) {
      arguments[0] = accumulator.get(heap);
      arguments[1] = value;
      arguments[2] = Value::integer(counter);
      args = std::span<const Value>(arguments, 3);
    } else {
      arguments[0] = value;
      arguments[1] = Value::integer(counter);
      args = std::span<const Value>(arguments, 2);
    }
    kept.replace(heap, value);
    auto result = call_prepared_callback(prepared, agent, Value::undefined(), args, gc);
    if (!result) return zw::Err(iter::iterator_close_with_error(agent, iterator.get(heap), result.error(), gc));
    // c. Act on the result.
    const bool truthy = type_conversion::to_boolean(heap, *result);
    switch (kind) {
      case Eager::Every:
        if (!truthy) return iter::iterator_close_with_value(agent, iterator.get(heap), Value::boolean(false), gc);
        break;
      case Eager::Find:
        if (truthy) return iter::iterator_close_with_value(agent, iterator.get(heap), kept.get(heap), gc);
        break;
      case Eager::Some:
        if (truthy) return iter::iterator_close_with_value(agent, iterator.get(heap), Value::boolean(true), gc);
        break;
      case Eager::Reduce: accumulator.replace(heap, *result); break;
      case Eager::ForEach: break;
    }
    ++counter;
  }
  // The iterator is done: each method's end result.
  switch (kind) {
    case Eager::Every: return Value::boolean(true);
    case Eager::Some: return Value::boolean(false);
    case Eager::Reduce: return accumulator.get(heap);
    case Eager::Find:
    case Eager::ForEach: break;
  }
  return Value::undefined();
}

// SetterThatIgnoresPrototypeProperties(this, home, p, v).
JsResult<Value> setter_that_ignores_prototype_properties(Agent& agent, Value this_value, Object home, PropertyKey key,
                                                         Value v, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1. If this is not an Object, throw a TypeError exception.
  std::optional<Object> o = Object::try_from_value(this_value);
  if (!o) return zw::Err(type_error(agent, "this value is not an object"));
  // 2. If SameValue(this, home) is true, throw a TypeError exception.
  if (o->value() == home.value()) return zw::Err(type_error(agent, "Could not create property"));
  NativeScope scope(heap);
  Scoped<Object> target(heap, *o);
  Scoped<> value(heap, v);
  // 3. Let desc be ? this.[[GetOwnProperty]](p).
  auto desc = internal_get_own_property(agent, *o, key, gc);
  if (!desc) return zw::Err(desc.error());
  // 4. No own property: CreateDataPropertyOrThrow(this, p, v); 5. otherwise Set(this, p, v, true).
  if (!*desc) {
    auto ok = ops::create_data_property_or_throw(agent, target.get(heap), key, value.get(heap), gc);
    if (!ok) return zw::Err(ok.error());
  } else {
    auto ok = ops::set(agent, target.get(heap), key, value.get(heap), true, gc);
    if (!ok) return zw::Err(ok.error());
  }
  return Value::undefined();
}

Object iterator_prototype_of_current_realm(const Agent& agent) {
  return Object::ordinary(current_intrinsics(agent).iterator_prototype());
}

}  // namespace

namespace iterator_constructor {

JsResult<Value> constructor(Agent& agent, Value, std::span<const Value>, std::optional<Object> new_target, GcScope& gc) {
  // 1. If NewTarget is either undefined or the active function object, throw a TypeError.
  if (!new_target) return zw::Err(type_error(agent, "Iterator Constructor requires 'new'"));
  if (new_target->value() == agent.active_function_object()) {
    return zw::Err(type_error(agent, "Iterator constructor can't be used directly"));
  }
  if (!new_target->is_function()) return zw::Err(type_error(agent, "Function Proxies not yet supported"));
  // 2. Return ? OrdinaryCreateFromConstructor(NewTarget, "%Iterator.prototype%").
  auto proto = ordinary::get_prototype_from_constructor(agent, *new_target, ProtoIntrinsics::Iterator, gc);
  if (!proto) return zw::Err(proto.error());
  auto o = ordinary::create_builtin_object(agent, ProtoIntrinsics::Iterator, *proto);
  if (!o) return zw::Err(o.error());
  return o->value();
}

}  // namespace iterator_constructor

namespace iterator_prototype {

JsResult<Value> every(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  return run_eager(agent, Eager::Every, this_value, a, gc);
}
JsResult<Value> find(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  return run_eager(agent, Eager::Find, this_value, a, gc);
}
JsResult<Value> for_each(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  return run_eager(agent, Eager::ForEach, this_value, a, gc);
}
JsResult<Value> some(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  return run_eager(agent, Eager::Some, this_value, a, gc);
}
JsResult<Value> reduce(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  return run_eager(agent, Eager::Reduce, this_value, a, gc);
}

// Iterator.prototype.toArray ( )
JsResult<Value> to_array(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1-2. O must be an Object.
  std::optional<Object> o = Object::try_from_value(this_value);
  if (!o) return zw::Err(type_error(agent, "'this' is not an object"));
  NativeScope scope(heap);
  // 3. Let iterated be ? GetIteratorDirect(O).
  auto direct = iterator_direct(agent, *o, gc);
  if (!direct) return zw::Err(direct.error());
  // 4-5. Collect every value (errors are thrown as they are, nothing is closed), then
  //      CreateArrayFromList(items).
  Scoped<Object> iterator(heap, direct->iterator);
  Scoped<Object> next(heap, direct->next_method);
  ScopedCollection items = ScopedCollection::scope_values(heap, {});
  std::optional<generator::DirectSteps> steps;
  if (steps_directly(agent, iterator.get(heap), next.get(heap))) steps.emplace(agent);
  generator::DirectSteps* stepper = steps ? &*steps : nullptr;
  for (;;) {
    auto value = step_value(agent, stepper, iterator, next, gc);
    if (!value) return zw::Err(value.error());
    if (!*value) break;
    items.push(heap, **value);
  }
  // The list stays rooted while the array is made (making it never collects).
  const std::vector<Value> values = items.entry(heap).values;
  auto array = ops::create_array_from_list(agent, values);
  if (!array) return zw::Err(array.error());
  return Value::heap(ValueTag::Array, array->id());
}

JsResult<Value> get_to_string_tag(Agent& agent, Value, std::span<const Value>, std::optional<Object>, GcScope&) {
  return String::from_static_str(agent.heap(), "Iterator").value();
}

JsResult<Value> set_to_string_tag(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>,
                                  GcScope& gc) {
  return setter_that_ignores_prototype_properties(agent, this_value, iterator_prototype_of_current_realm(agent),
                                                  PropertyKey::from(Heap::well_known(WellKnownSymbol::ToStringTag)),
                                                  arg(a, 0), gc);
}

}  // namespace iterator_prototype

}  // namespace vemla
