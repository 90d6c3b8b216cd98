// Array.prototype.find, findIndex, findLast and findLastIndex (FindViaPredicate): every index is
// read with [[Get]], holes included, and handed to the predicate with thisArg as its this value.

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

enum class Answer : uint8_t { Value, Index };

JsResult<Value> find_via_predicate(Agent& agent, Value this_value, std::span<const Value> a, bool ascending,
                                   Answer answer, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  // 1. Root predicate and thisArg.
  Scoped<> predicate(heap, arg(a, 0));
  Scoped<> this_arg(heap, arg(a, 1));
  // 2-3. O = ? ToObject(this value); len = ? LengthOfArrayLike(O).
  std::optional<Scoped<Object>> rooted;
  auto len = to_object_and_length(agent, this_value, rooted, gc);
  if (!len) return zw::Err(len.error());
  Scoped<Object> o = std::move(*rooted);
  // FindViaPredicate 1. If IsCallable(predicate) is false, throw a TypeError.
  if (!is_callback(predicate.get(heap))) return zw::Err(type_error(agent, "Predicate is not a function"));
  // One prepared call for every index.
  PreparedCallback prepared = prepare_callback_call(agent, predicate.get(heap));
  // 2-4. For each index in the direction's order: kValue = ? Get(O, k); call the predicate.
  for (int64_t i = 0; i < *len; ++i) {
    if (auto p = step(agent); !p) return zw::Err(p.error());
    const int64_t k = ascending ? i : *len - 1 - i;
    NativeScope iteration(heap);
    auto v = get_index(agent, o.get(heap), k, gc);
    if (!v) return zw::Err(v.error());
    Scoped<> k_value(heap, *v);
    const Value args[] = {*v, index_value(k), o.get(heap).value()};
    auto r = call_prepared_callback(prepared, agent, this_arg.get(heap), args, gc);
    if (!r) return zw::Err(r.error());
    if (type_conversion::to_boolean(heap, *r)) return answer == Answer::Value ? k_value.get(heap) : index_value(k);
  }
  return answer == Answer::Value ? Value::undefined() : Value::integer(-1);
}

}  // namespace

JsResult<Value> find(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  return find_via_predicate(agent, this_value, a, true, Answer::Value, gc);
}
JsResult<Value> find_index(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  return find_via_predicate(agent, this_value, a, true, Answer::Index, gc);
}
JsResult<Value> find_last(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  return find_via_predicate(agent, this_value, a, false, Answer::Value, gc);
}
JsResult<Value> find_last_index(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>,
                                GcScope& gc) {
  return find_via_predicate(agent, this_value, a, false, Answer::Index, gc);
}

}  // namespace vemla::array_prototype
