// Map ( [ iterable ] ), Map.groupBy and AddEntriesFromIterable.
#include "vemla-safe/vemla_vm/ecmascript/builtins/keyed_collections/map_objects/map_constructor.h"

#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/array_likes.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/keyed_group.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_iterator_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/testing_and_comparison.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/array/array.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/array_objects/array_iterator_objects/array_iterator.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/array_objects/array_prototype/array_common.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/keyed_collections/keyed_storage.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/keyed_collections/map_objects/map_prototype.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/map/map.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/from_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"
#include "vemla-safe/vemla_vm/heap/kind_records_create.h"

namespace vemla::map_constructor {

namespace ops = operations_on_objects;
namespace iter = operations_on_iterator_objects;
using fundamental::arg;
using fundamental::type_error;

namespace {

constexpr int64_t kMaxSafeInteger = 9007199254740991;

// The bulk path's source: every element of `pairs` is an Array of exactly two present plain
// elements. The keys and values in order, or none.
bool plain_pairs(const Heap& heap, Array pairs, std::vector<Value>& keys, std::vector<Value>& values) {
  const std::span<const Value> elements = array::as_slice(heap, pairs);
  keys.reserve(elements.size());
  values.reserve(elements.size());
  for (Value e : elements) {
    const std::optional<Array> pair = array_prototype::as_array(e);
    if (!pair || array::len(heap, *pair) != 2 || !array::has_plain_elements(heap, *pair)) return false;
    const std::span<const Value> kv = array::as_slice(heap, *pair);
    if (kv.size() != 2 || !kv[0].is_some() || !kv[1].is_some()) return false;
    keys.push_back(kv[0]);
    values.push_back(kv[1]);
  }
  return true;
}

// The rooted iterator of a GetIterator, or "not a function" when its next is not callable.
struct RootedIterator {
  Scoped<Object> iterator;
  Scoped<Object> next;
  iter::IteratorRecord get(const Heap& heap) const { return {iterator.get(heap), next.get(heap)}; }
};
JsResult<iter::IteratorRecord> open_iterator(Agent& agent, Value iterable, GcScope& gc) {
  auto record = iter::get_iterator(agent, iterable, gc);
  if (!record) return zw::Err(record.error());
  if (!*record) return zw::Err(agent.throw_not_a_function());
  return **record;
}

}  // namespace

JsResult<Value> add_entries_from_iterable(Agent& agent, Object target, Value iterable, Object adder, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<Object> t(heap, target);
  Scoped<Object> add(heap, adder);
  // 1. Let iteratorRecord be ? GetIterator(iterable, sync).
  auto opened = open_iterator(agent, iterable, gc);
  if (!opened) return zw::Err(opened.error());
  RootedIterator it{Scoped<Object>(heap, opened->iterator), Scoped<Object>(heap, opened->next_method)};
  auto close = [&](JsError e) { return zw::Err(iter::iterator_close_with_error(agent, it.iterator.get(heap), e, gc)); };
  // 2. Repeat,
  for (;;) {
    NativeScope step(heap);
    // a. Let next be ? IteratorStepValue(iteratorRecord); b. If next is DONE, return target.
    auto next = array_iterator::step_value(agent, it.get(heap), gc);
    if (!next) return zw::Err(next.error());
    if (!*next) return t.get(heap).value();
    // c. If next is not an Object, throw a TypeError (closing the iterator).
    if (!(*next)->is_object()) return close(type_error(agent, "Invalid iterator next return value"));
    Scoped<Object> entry(heap, Object::from_value(**next));
    // d-e. Let k be Completion(Get(next, "0")); IfAbruptCloseIterator(k, iteratorRecord).
    auto k = ops::get(agent, entry.get(heap), *PropertyKey::try_from(0), gc);
    if (!k) return close(k.error());
    Scoped<> key(heap, *k);
    // f-g. Let v be Completion(Get(next, "1")); IfAbruptCloseIterator(v, iteratorRecord).
    auto v = ops::get(agent, entry.get(heap), *PropertyKey::try_from(1), gc);
    if (!v) return close(v.error());
    // h-i. Let status be Completion(Call(adder, target, « k, v »)); IfAbruptCloseIterator.
    const Value call_args[] = {key.get(heap), *v};
    auto status = ops::call_function(agent, add.get(heap), t.get(heap).value(), call_args, gc);
    if (!status) return close(status.error());
  }
}

// Map ( [ iterable ] )
JsResult<Value> constructor(Agent& agent, Value, std::span<const Value> a, std::optional<Object> new_target,
                            GcScope& gc) {
  Heap& heap = agent.heap();
  // 1. If NewTarget is undefined, throw a TypeError exception.
  if (!new_target) return zw::Err(type_error(agent, "Constructor Map requires 'new'"));
  NativeScope scope(heap);
  Scoped<> iterable(heap, arg(a, 0));
  // 2-6. The Map with NewTarget's prototype, and its callable "set" unless iterable is nullish.
  auto made = keyed_storage::construct_prologue(agent, Object::make(ValueTag::Map, records::create_map(heap).id()),
                                                *new_target, ProtoIntrinsics::Map, iterable.get(heap), "set",
                                                "Map.prototype.set is not callable", gc);
  if (!made) return zw::Err(made.error());
  if (!made->adder) return made->collection.value();
  Scoped<Object> map(heap, made->collection);
  const Value adder = made->adder->value();
  // The bulk path: the intrinsic adder over a plain array of plain pairs, filled as that many
  // calls of set would, with no script and no charge.
  if (keyed_storage::is_builtin_behaviour(heap, adder, &map_prototype::set)) {
    if (auto source = keyed_storage::trivially_iterable_array(agent, iterable.get(heap))) {
      std::vector<Value> keys;
      std::vector<Value> values;
      if (plain_pairs(heap, *source, keys, values)) {
        const Map m = Map::from_id(map.get(heap).id());
        if (auto room = keyed_storage::check_room(agent, map::length(heap, m) + keys.size()); !room) {
          return zw::Err(room.error());
        }
        map::bulk_fill(heap, m, keys, values);
        return map.get(heap).value();
      }
    }
  }
  // 7. Return ? AddEntriesFromIterable(map, iterable, adder).
  return add_entries_from_iterable(agent, map.get(heap), iterable.get(heap), *made->adder, gc);
}

// Map.groupBy ( items, callbackfn )
JsResult<Value> group_by(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  // GroupBy 1. Perform ? RequireObjectCoercible(items).
  if (auto ok = testing_and_comparison::require_object_coercible(agent, arg(a, 0)); !ok) return zw::Err(ok.error());
  // 2. If IsCallable(callbackfn) is false, throw a TypeError exception.
  if (!arg(a, 1).is_function()) return zw::Err(type_error(agent, "Callback is not callable"));
  NativeScope scope(heap);
  Scoped<Object> callback(heap, Object::from_value(arg(a, 1)));
  // 3. Let groups be a new empty List.
  keyed_group::KeyedGroup groups(heap, keyed_group::KeyKind::Value);
  // 4. Let iteratorRecord be ? GetIterator(items, sync).
  auto opened = open_iterator(agent, arg(a, 0), gc);
  if (!opened) return zw::Err(opened.error());
  RootedIterator it{Scoped<Object>(heap, opened->iterator), Scoped<Object>(heap, opened->next_method)};
  auto close = [&](JsError e) { return zw::Err(iter::iterator_close_with_error(agent, it.iterator.get(heap), e, gc)); };
  // 5-6. Let k be 0; repeat,
  for (int64_t k = 0;; ++k) {
    // a. If k ≥ 2^53 - 1, throw a TypeError (closing the iterator).
    if (k >= kMaxSafeInteger) return close(type_error(agent, "Maximum array size of 2**53-1 exceeded"));
    if (groups.group_count() >= UINT32_MAX - 1) {
      return close(agent.throw_allocation_exception(AllocationFailureReason::CapacityOverflow));
    }
    // b-c. Let next be ? IteratorStepValue(iteratorRecord); if DONE, stop.
    auto next = array_iterator::step_value(agent, it.get(heap), gc);
    if (!next) return zw::Err(next.error());
    if (!*next) break;
    NativeScope step(heap);
    Scoped<> value(heap, **next);
    // e-f. Let key be Completion(Call(callbackfn, undefined, « value, F(k) »)); IfAbruptCloseIterator.
    const Value call_args[] = {**next, Value::integer(k)};
    auto key = ops::call_function(agent, callback.get(heap), Value::undefined(), call_args, gc);
    if (!key) return close(key.error());
    // h. -0 is taken as +0; AddValueToKeyedGroup(groups, key, value).
    groups.add_value(heap, *key, value.get(heap));
  }
  // The Map, sized for exactly its groups, each key with an Array of its values. Nothing
  // collects between making the arrays and filling the Map.
  const auto grouped = groups.groups(heap);
  std::vector<Value> keys;
  std::vector<Value> arrays;
  keys.reserve(grouped.size());
  arrays.reserve(grouped.size());
  for (const auto& [key, items] : grouped) {
    auto array = ops::create_array_from_list(agent, items);
    if (!array) return zw::Err(array.error());
    keys.push_back(key);
    arrays.push_back(Value::heap(ValueTag::Array, array->id()));
  }
  const Map m = records::create_map(heap);
  map::bulk_fill(heap, m, keys, arrays);
  return Value::heap(ValueTag::Map, m.id());
}

}  // namespace vemla::map_constructor
