// Array.prototype.forEach, map, filter, some and every: one walk from index 0 upward that calls
// the callback for every present element. The prologue's order (ToObject, LengthOfArrayLike,
// then the callable check) is the standard's; each index takes one step of the interrupt
// countdown before its element is read.

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/array_likes.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/type_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/array_objects/array_prototype/array_common.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/array_objects/array_prototype/array_prototype.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/prepared_callback/prepared_callback.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla::array_prototype {

namespace {

enum class Walk : uint8_t { ForEach, Map, Filter, Some, Every };

std::string_view not_callable_message(Walk w) {
  switch (w) {
    case Walk::ForEach:
    case Walk::Map: return "Callback function is not a function";
    case Walk::Filter:
    case Walk::Some: return "Callback function is not callable";
    case Walk::Every: return "Callback is not a function";
  }
  return "Callback function is not a function";
}

JsResult<Value> walk(Agent& agent, Value this_value, std::span<const Value> a, Walk w, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  // 1. Root callbackfn and thisArg.
  Scoped<> callback(heap, arg(a, 0));
  Scoped<> this_arg(heap, arg(a, 1));
  // 2. O = ? ToObject(this value).
  // 3. len = ? LengthOfArrayLike(O).
  std::optional<Scoped<Object>> rooted;
  auto len = to_object_and_length(agent, this_value, rooted, gc);
  if (!len) return zw::Err(len.error());
  Scoped<Object> o = std::move(*rooted);
  // 4. If IsCallable(callbackfn) is false, throw a TypeError.
  if (!is_callback(callback.get(heap))) return zw::Err(type_error(agent, not_callable_message(w)));
  // One prepared call for every element (the callback is rooted by it).
  PreparedCallback prepared = prepare_callback_call(agent, callback.get(heap));
  // 5. map: A = ? ArraySpeciesCreate(O, len); filter: ArraySpeciesCreate(O, 0).
  Scoped<Object> result(heap, o.get(heap));
  // An A made by ArrayCreate is reachable by no script until it is returned: map's elements are
  // stored into its holes and filter's appended, which is what CreateDataPropertyOrThrow does there.
  bool fresh_array = false;
  if (w == Walk::Map || w == Walk::Filter) {
    const int64_t n = w == Walk::Map ? *len : 0;
    fresh_array = n <= static_cast<int64_t>(array::kMaxLength) && species_is_default_array(agent, o.get(heap));
    auto created = array_species_create(agent, o.get(heap), n, gc);
    if (!created) return zw::Err(created.error());
    result.replace(heap, *created);
  }
  int64_t to = 0;
  // O, thisArg and A as their roots hold them, read again only after a collection (which may
  // move them): the loop reads them several times per element.
  struct Held {
    uint64_t gc_count = UINT64_MAX;
    Object o, result;
    Value this_arg;
  } held;
  auto current = [&]() -> const Held& {
    if (__builtin_expect(held.gc_count != heap.gc_count(), 0)) {
      held.o = o.get(heap);
      held.result = result.get(heap);
      held.this_arg = this_arg.get(heap);
      held.gc_count = heap.gc_count();
    }
    return held;
  };
  for (int64_t k = 0; k < *len; ++k) {
    if (auto p = step(agent); !p) return zw::Err(p.error());
    NativeScope iteration(heap);
    // kValue, or absent.
    auto element = get_element_if_present(agent, current().o, k, gc);
    if (!element) return zw::Err(element.error());
    if (!*element) continue;
    // filter keeps kValue after the call, so it is rooted across it.
    std::optional<Scoped<>> k_value;
    if (w == Walk::Filter) k_value.emplace(heap, **element);
    // Call(callbackfn, thisArg, « kValue, k, O »).
    const Value args[] = {**element, index_value(k), current().o.value()};
    auto r = call_prepared_callback(prepared, agent, current().this_arg, args, gc);
    if (!r) return zw::Err(r.error());
    switch (w) {
      case Walk::ForEach: break;
      case Walk::Map:
        if (fresh_array) {
          array::as_mut_slice(heap, Array::from_id(current().result.id()))[static_cast<size_t>(k)] = *r;
        } else if (auto c = create_index(agent, current().result, k, *r, gc); !c) {
          return zw::Err(c.error());
        }
        break;
      case Walk::Filter:
        if (type_conversion::to_boolean(heap, *r)) {
          if (fresh_array) {
            if (auto c = array::push(agent, Array::from_id(current().result.id()), k_value->get(heap)); !c) {
              return zw::Err(c.error());
            }
          } else if (auto c = create_index(agent, current().result, to, k_value->get(heap), gc); !c) {
            return zw::Err(c.error());
          }
          ++to;
        }
        break;
      case Walk::Some:
        if (type_conversion::to_boolean(heap, *r)) return Value::boolean(true);
        break;
      case Walk::Every:
        if (!type_conversion::to_boolean(heap, *r)) return Value::boolean(false);
        break;
    }
  }
  switch (w) {
    case Walk::ForEach: return Value::undefined();
    case Walk::Map:
    case Walk::Filter: return result.get(heap).value();
    case Walk::Some: return Value::boolean(false);
    case Walk::Every: return Value::boolean(true);
  }
  return Value::undefined();
}

}  // namespace

JsResult<Value> for_each(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  return walk(agent, this_value, a, Walk::ForEach, gc);
}
JsResult<Value> map(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  return walk(agent, this_value, a, Walk::Map, gc);
}
JsResult<Value> filter(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  return walk(agent, this_value, a, Walk::Filter, gc);
}
JsResult<Value> some(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  return walk(agent, this_value, a, Walk::Some, gc);
}
JsResult<Value> every(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  return walk(agent, this_value, a, Walk::Every, gc);
}

}  // namespace vemla::array_prototype
