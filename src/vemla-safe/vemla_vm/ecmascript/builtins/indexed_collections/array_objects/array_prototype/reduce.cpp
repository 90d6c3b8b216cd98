// Array.prototype.reduce and reduceRight: a fold of the present elements, upward or downward,
// through the callback with an undefined this value.

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/array_likes.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/array_objects/array_prototype/array_common.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/array_objects/array_prototype/array_prototype.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/prepared_callback/prepared_callback.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla::array_prototype {

namespace {

inline constexpr std::string_view kNoInitialValue = "Array length is 0 and no initial value provided";

JsResult<Value> fold(Agent& agent, Value this_value, std::span<const Value> a, bool upward, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  // 1. Root callbackfn and the initial value.
  Scoped<> callback(heap, arg(a, 0));
  // The accumulator: one rooted value, overwritten in place at every step.
  ScopedCollection accumulator = ScopedCollection::scope_values(heap, {arg(a, 1)});
  const bool has_initial = a.size() >= 2;
  // 2-3. O = ? ToObject(this value); len = ? LengthOfArrayLike(O).
  std::optional<Scoped<Object>> rooted;
  auto len = to_object_and_length(agent, this_value, rooted, gc);
  if (!len) return zw::Err(len.error());
  Scoped<Object> o = std::move(*rooted);
  // 4. If IsCallable(callbackfn) is false, throw a TypeError.
  if (!is_callback(callback.get(heap))) return zw::Err(type_error(agent, "Callback function is not a function"));
  // 5. If len = 0 and initialValue is not present, throw a TypeError.
  if (*len == 0 && !has_initial) return zw::Err(type_error(agent, kNoInitialValue));
  // One prepared call for every element.
  PreparedCallback prepared = prepare_callback_call(agent, callback.get(heap));
  const int64_t direction = upward ? 1 : -1;
  int64_t k = upward ? 0 : *len - 1;
  auto in_range = [&](int64_t i) { return upward ? i < *len : i >= 0; };
  // 8. Without an initial value, the first present element is the accumulator.
  if (!has_initial) {
    bool found = false;
    for (; in_range(k) && !found; k += direction) {
      if (auto p = step(agent); !p) return zw::Err(p.error());
      auto present = operations_on_objects::has_property(agent, o.get(heap), index_key(k), gc);
      if (!present) return zw::Err(present.error());
      if (!*present) continue;
      found = true;
      auto v = get_index(agent, o.get(heap), k, gc);
      if (!v) return zw::Err(v.error());
      accumulator.entry(heap).values[0] = *v;
    }
    if (!found) return zw::Err(type_error(agent, kNoInitialValue));
  }
  // 9. The fold. O as its root holds it, read again only after a collection (which may move it).
  uint64_t held_gc_count = UINT64_MAX;
  Object held_o = o.get(heap);
  auto current_o = [&]() -> Object {
    if (__builtin_expect(held_gc_count != heap.gc_count(), 0)) {
      held_o = o.get(heap);
      held_gc_count = heap.gc_count();
    }
    return held_o;
  };
  for (; in_range(k); k += direction) {
    if (auto p = step(agent); !p) return zw::Err(p.error());
    NativeScope iteration(heap);
    auto element = get_element_if_present(agent, current_o(), k, gc);
    if (!element) return zw::Err(element.error());
    if (!*element) continue;
    const Value args[] = {accumulator.entry(heap).values[0], **element, index_value(k), current_o().value()};
    auto r = call_prepared_callback(prepared, agent, Value::undefined(), args, gc);
    if (!r) return zw::Err(r.error());
    accumulator.entry(heap).values[0] = *r;
  }
  return accumulator.entry(heap).values[0];
}

}  // namespace

JsResult<Value> reduce(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  return fold(agent, this_value, a, true, gc);
}
JsResult<Value> reduce_right(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>,
                             GcScope& gc) {
  return fold(agent, this_value, a, false, gc);
}

}  // namespace vemla::array_prototype
