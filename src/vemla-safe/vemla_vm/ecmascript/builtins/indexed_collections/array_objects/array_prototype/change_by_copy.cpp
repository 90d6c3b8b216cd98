// Array.prototype.with, toSpliced and toReversed: the receiver is never written; the result is a
// fresh Array of the running realm (never made through a species constructor), filled straight
// into its slots, which number exactly its length.

#include <algorithm>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/array_likes.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/array_objects/array_prototype/array_common.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/array_objects/array_prototype/array_prototype.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla::array_prototype {

namespace {

inline constexpr std::string_view kOutOfRange = "invalid or out-of-range index";

// Element k of the fresh array A (rooted in `a`).
void store(Heap& heap, const Scoped<Object>& a, int64_t k, Value v) {
  array::as_mut_slice(heap, Array::from_id(a.get(heap).id()))[static_cast<size_t>(k)] = v;
}

}  // namespace

// Array.prototype.with(index, value).
JsResult<Value> with(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  if (std::optional<Array> arr = as_array(this_value); arr && is_integer_argument(arg(a, 0))) {
    auto dense = dense_plain_charged(agent, *arr);
    if (!dense) return zw::Err(dense.error());
    if (*dense) {
      const int64_t len = static_cast<int64_t>(array::as_slice(heap, *arr).size());
      const int64_t rel = arg(a, 0).integer_value();
      const int64_t actual = rel >= 0 ? rel : len + rel;
      if (actual >= len || actual < 0) return zw::Err(range_error(agent, kOutOfRange));
      const Value value = arg(a, 1);
      auto made = copy_of_slots(agent, *arr, 0, len);
      if (!made) return zw::Err(made.error());
      array::as_mut_slice(heap, *made)[static_cast<size_t>(actual)] = value;
      return Value::heap(ValueTag::Array, made->id());
    }
  }
  NativeScope scope(heap);
  Scoped<> index(heap, arg(a, 0));
  Scoped<> value(heap, arg(a, 1));
  // 1-2. O = ? ToObject(this value); len = ? LengthOfArrayLike(O).
  std::optional<Scoped<Object>> rooted;
  auto len = to_object_and_length(agent, this_value, rooted, gc);
  if (!len) return zw::Err(len.error());
  Scoped<Object> o = std::move(*rooted);
  // 3-6. actualIndex from ToIntegerOrInfinity(index); out of range throws a RangeError.
  auto rel = type_conversion::to_integer_or_infinity(agent, index.get(heap), gc);
  if (!rel) return zw::Err(rel.error());
  const int64_t actual = *rel >= 0 ? *rel : *len + *rel;
  if (actual >= *len || actual < 0) return zw::Err(range_error(agent, kOutOfRange));
  // 7. A = ? ArrayCreate(len).
  auto created = array_create_object(agent, *len);
  if (!created) return zw::Err(created.error());
  Scoped<Object> result(heap, *created);
  // 8-9. Copy, with value at actualIndex.
  for (int64_t k = 0; k < *len; ++k) {
    if (auto p = step(agent); !p) return zw::Err(p.error());
    if (k == actual) {
      store(heap, result, k, value.get(heap));
      continue;
    }
    auto v = get_index(agent, o.get(heap), k, gc);
    if (!v) return zw::Err(v.error());
    store(heap, result, k, *v);
  }
  return result.get(heap).value();
}

// Array.prototype.toReversed().
JsResult<Value> to_reversed(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  if (std::optional<Array> arr = as_array(this_value)) {
    auto dense = dense_plain_charged(agent, *arr);
    if (!dense) return zw::Err(dense.error());
    if (*dense) {
      auto made = copy_of_slots(agent, *arr, 0, static_cast<int64_t>(array::as_slice(heap, *arr).size()), true);
      if (!made) return zw::Err(made.error());
      return Value::heap(ValueTag::Array, made->id());
    }
  }
  NativeScope scope(heap);
  // 1-2. O = ? ToObject(this value); len = ? LengthOfArrayLike(O).
  std::optional<Scoped<Object>> rooted;
  auto len = to_object_and_length(agent, this_value, rooted, gc);
  if (!len) return zw::Err(len.error());
  Scoped<Object> o = std::move(*rooted);
  // 3. A = ? ArrayCreate(len).
  auto created = array_create_object(agent, *len);
  if (!created) return zw::Err(created.error());
  Scoped<Object> result(heap, *created);
  // 4-5. A[k] = Get(O, len - k - 1).
  for (int64_t k = 0; k < *len; ++k) {
    if (auto p = step(agent); !p) return zw::Err(p.error());
    auto v = get_index(agent, o.get(heap), *len - k - 1, gc);
    if (!v) return zw::Err(v.error());
    store(heap, result, k, *v);
  }
  return result.get(heap).value();
}

// Array.prototype.toSpliced(start, skipCount, ...items).
JsResult<Value> to_spliced(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>,
                           GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  // 1. Root the arguments; O = ? ToObject(this value); len = ? LengthOfArrayLike(O).
  ScopedCollection items = ScopedCollection::scope_values(
      heap, a.size() > 2 ? std::vector<Value>(a.begin() + 2, a.end()) : std::vector<Value>());
  Scoped<> start(heap, arg(a, 0));
  Scoped<> skip_count(heap, arg(a, 1));
  std::optional<Scoped<Object>> rooted;
  auto len_r = to_object_and_length(agent, this_value, rooted, gc);
  if (!len_r) return zw::Err(len_r.error());
  Scoped<Object> o = std::move(*rooted);
  const int64_t len = *len_r;
  // 3-9. actualStart by the relative-position rule, actualSkipCount by the number of arguments.
  auto counts = splice_counts(agent, start, skip_count, a.size(), len, gc);
  if (!counts) return zw::Err(counts.error());
  const int64_t actual_start = counts->actual_start;
  const int64_t actual_skip = counts->taken;
  const int64_t item_count = a.size() > 2 ? static_cast<int64_t>(a.size() - 2) : 0;
  // 10-11. newLen = len + insertCount - actualSkipCount; above 2^53 - 1 throws a TypeError.
  const int64_t new_len = len + item_count - actual_skip;
  if (new_len > kMaxSafeLength) return zw::Err(type_error(agent, "Target index overflowed"));
  // 12. A = ? ArrayCreate(newLen).
  auto created = array_create_object(agent, new_len);
  if (!created) return zw::Err(created.error());
  Scoped<Object> result(heap, *created);
  // 13-16. The head, the items, then the rest after the skipped elements.
  int64_t i = 0;
  for (; i < actual_start; ++i) {
    if (auto p = step(agent); !p) return zw::Err(p.error());
    auto v = get_index(agent, o.get(heap), i, gc);
    if (!v) return zw::Err(v.error());
    store(heap, result, i, *v);
  }
  for (int64_t j = 0; j < item_count; ++j, ++i) store(heap, result, i, items.entry(heap).values[j]);
  for (int64_t r = actual_start + actual_skip; i < new_len; ++i, ++r) {
    if (auto p = step(agent); !p) return zw::Err(p.error());
    auto v = get_index(agent, o.get(heap), r, gc);
    if (!v) return zw::Err(v.error());
    store(heap, result, i, *v);
  }
  return result.get(heap).value();
}

}  // namespace vemla::array_prototype
