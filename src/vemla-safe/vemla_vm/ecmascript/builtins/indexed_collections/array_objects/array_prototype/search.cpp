// Array.prototype.at, includes, indexOf and lastIndexOf. The three searches scan a dense Array's
// slots first; the first hole abandons the scan and the standard algorithm runs from its start
// (the comparisons have no side effects, so nothing observable happens twice).

#include <algorithm>
#include <cmath>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/array_likes.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/testing_and_comparison.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/array_objects/array_prototype/array_common.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/array_objects/array_prototype/array_prototype.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla::array_prototype {

namespace {

enum class Search : uint8_t { Includes, IndexOf, LastIndexOf };

Value not_found(Search s) { return s == Search::Includes ? Value::boolean(false) : Value::integer(-1); }
Value found(Search s, int64_t k) { return s == Search::Includes ? Value::boolean(true) : Value::integer(k); }

bool matches(const Heap& heap, Search s, Value element, Value target) {
  return s == Search::Includes ? testing_and_comparison::same_value_zero(heap, element, target)
                               : testing_and_comparison::is_strictly_equal(heap, element, target);
}

// Strict equality (SameValueZero for includes) with one target as word tests. Canonical forms make
// equal values equal words, but for +0 and -0 (an Integer and a SmallF64: `also`), NaN (never
// strictly equal to itself: no word; for includes every NaN, the inline one and those that keep
// their bits on the heap) and the heap forms of numbers, strings and BigInts, whose equal values
// may live in different records: an element with the tag `heap_tag` is compared by content.
struct WordMatcher {
  uint64_t word = 0;  // 0: no word matches (no value is the zero word)
  uint64_t also = 0;
  uint8_t heap_tag = 0;

  WordMatcher(const Heap& heap, Search s, Value target) {
    const Value zero = Value::integer(0), neg_zero = Value::neg_zero();
    const bool nan = target.raw() == Value::nan().raw() ||
                     (target.tag() == ValueTag::Number && std::isnan(heap.number(HeapNumber::from_id(target.heap_id()))));
    if (nan) {
      if (s == Search::Includes) {
        word = Value::nan().raw();
        heap_tag = uint8_t(ValueTag::Number);
      }
      return;
    }
    word = target.raw();
    if (target.raw() == zero.raw()) also = neg_zero.raw();
    if (target.raw() == neg_zero.raw()) also = zero.raw();
    switch (target.tag()) {
      case ValueTag::Number:
      case ValueTag::String:
      case ValueTag::BigInt: heap_tag = target.tag_byte(); break;
      default: break;
    }
  }
};

// The scan over an Array's slots, slice by slice: the answer (or the stop a slice's charge
// met), or none when the array is no Array, an argument is no integer, or a hole was met.
std::optional<JsResult<Value>> search_fast(Agent& agent, Value this_value, std::span<const Value> a, Search s) {
  const Heap& heap = agent.heap();
  std::optional<Array> arr = as_array(this_value);
  if (!arr) return std::nullopt;
  const bool has_from = a.size() > 1;
  const Value from = arg(a, 1);
  if (has_from && !from.is_undefined() && !is_integer_argument(from)) return std::nullopt;
  std::span<const Value> slots = array::as_slice(heap, *arr);
  const int64_t len = static_cast<int64_t>(slots.size());
  if (len == 0) return not_found(s);
  const Value target = arg(a, 0);
  if (s == Search::LastIndexOf) {
    int64_t k = len - 1;
    if (has_from) {
      int64_t n = from.is_undefined() ? 0 : from.integer_value();
      k = n >= 0 ? std::min(n, len - 1) : len + n;
    }
    const WordMatcher m(heap, s, target);
    for (int64_t slice_end = k; k >= 0; --k) {
      if (k == slice_end) {
        slice_end = std::max<int64_t>(k - kBulkSlice, -1);
        if (auto p = charge_slice(agent, k - slice_end); !p) return JsResult<Value>(zw::Err(p.error()));
        slots = array::as_slice(heap, *arr);
        if (static_cast<int64_t>(slots.size()) != len) return std::nullopt;
      }
      const uint64_t w = slots[k].raw();
      if (w == 0) return std::nullopt;
      if (w == m.word || w == m.also) return found(s, k);
      if (slots[k].tag_byte() == m.heap_tag && matches(heap, s, slots[k], target)) return found(s, k);
    }
    return not_found(s);
  }
  int64_t k = 0;
  if (has_from && !from.is_undefined()) {
    int64_t n = from.integer_value();
    if (n >= len) return not_found(s);
    k = n >= 0 ? n : std::max<int64_t>(len + n, 0);
  }
  const WordMatcher m(heap, s, target);
  for (int64_t slice_end = k; k < len; ++k) {
    if (k == slice_end) {
      slice_end = std::min(k + kBulkSlice, len);
      if (auto p = charge_slice(agent, slice_end - k); !p) return JsResult<Value>(zw::Err(p.error()));
      slots = array::as_slice(heap, *arr);
      if (static_cast<int64_t>(slots.size()) != len) return std::nullopt;
    }
    const uint64_t w = slots[k].raw();
    if (w == 0) return std::nullopt;
    if (w == m.word || w == m.also) return found(s, k);
    if (slots[k].tag_byte() == m.heap_tag && matches(heap, s, slots[k], target)) return found(s, k);
  }
  return not_found(s);
}

JsResult<Value> search(Agent& agent, Value this_value, std::span<const Value> a, Search s, GcScope& gc) {
  Heap& heap = agent.heap();
  if (std::optional<JsResult<Value>> fast = search_fast(agent, this_value, a, s)) return std::move(*fast);
  // 1. Root the arguments; O = ? ToObject(this value).
  NativeScope scope(heap);
  Scoped<> target(heap, arg(a, 0));
  Scoped<> from(heap, arg(a, 1));
  // 2. len = ? LengthOfArrayLike(O); 0 answers before fromIndex is converted.
  std::optional<Scoped<Object>> rooted;
  auto len = to_object_and_length(agent, this_value, rooted, gc);
  if (!len) return zw::Err(len.error());
  Scoped<Object> o = std::move(*rooted);
  if (*len == 0) return not_found(s);
  // 3. n = ? ToIntegerOrInfinity(fromIndex) (lastIndexOf: len - 1 when it is missing).
  int64_t n = s == Search::LastIndexOf ? *len - 1 : 0;
  if (s != Search::LastIndexOf || a.size() > 1) {
    auto r = type_conversion::to_integer_or_infinity(agent, from.get(heap), gc);
    if (!r) return zw::Err(r.error());
    n = *r;
  }
  if (s == Search::LastIndexOf) {
    // 4. -inf answers -1; n >= 0 starts at min(n, len - 1); a negative n at len + n.
    if (n == INT64_MIN) return not_found(s);
    int64_t k = n >= 0 ? std::min(n, *len - 1) : *len + n;
    for (; k >= 0; --k) {
      if (auto p = step(agent); !p) return zw::Err(p.error());
      auto present = has_index(agent, o.get(heap), k, gc);
      if (!present) return zw::Err(present.error());
      if (!*present) continue;
      auto v = get_index(agent, o.get(heap), k, gc);
      if (!v) return zw::Err(v.error());
      if (matches(heap, s, *v, target.get(heap))) return found(s, k);
    }
    return not_found(s);
  }
  // 4. +inf answers not found; a negative n starts at max(len + n, 0).
  if (n >= *len) return not_found(s);
  int64_t k = n >= 0 ? n : std::max<int64_t>(*len + n, 0);
  for (; k < *len; ++k) {
    if (auto p = step(agent); !p) return zw::Err(p.error());
    if (s == Search::IndexOf) {
      // indexOf skips absent indices (HasProperty first).
      auto present = has_index(agent, o.get(heap), k, gc);
      if (!present) return zw::Err(present.error());
      if (!*present) continue;
    }
    auto v = get_index(agent, o.get(heap), k, gc);
    if (!v) return zw::Err(v.error());
    if (matches(heap, s, *v, target.get(heap))) return found(s, k);
  }
  return not_found(s);
}

}  // namespace

// Array.prototype.at(index).
JsResult<Value> at(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  // Fast: an Array with an integer index that names a data slot.
  if (std::optional<Array> arr = as_array(this_value); arr && is_integer_argument(arg(a, 0))) {
    const int64_t len = array::len(heap, *arr);
    int64_t k = arg(a, 0).integer_value();
    if (k < 0) k += len;
    if (k < 0 || k >= len) return Value::undefined();
    Value v = array::get_fast(heap, *arr, static_cast<uint32_t>(k));
    if (v.is_some()) return v;
  }
  NativeScope scope(heap);
  Scoped<> index(heap, arg(a, 0));
  // 1. O = ? ToObject(this value).
  // 2. len = ? LengthOfArrayLike(O).
  std::optional<Scoped<Object>> rooted;
  auto len = to_object_and_length(agent, this_value, rooted, gc);
  if (!len) return zw::Err(len.error());
  Scoped<Object> o = std::move(*rooted);
  // 3. relativeIndex = ? ToIntegerOrInfinity(index).
  auto rel = type_conversion::to_integer_or_infinity(agent, index.get(heap), gc);
  if (!rel) return zw::Err(rel.error());
  // 4-5. k = relativeIndex >= 0 ? relativeIndex : len + relativeIndex.
  int64_t k = *rel >= 0 ? *rel : *len + *rel;
  // 6. If k < 0 or k >= len, return undefined.
  if (k < 0 || k >= *len) return Value::undefined();
  // 7. Return ? Get(O, k).
  return get_index(agent, o.get(heap), k, gc);
}

JsResult<Value> includes(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  return search(agent, this_value, a, Search::Includes, gc);
}

JsResult<Value> index_of(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  return search(agent, this_value, a, Search::IndexOf, gc);
}

JsResult<Value> last_index_of(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>,
                              GcScope& gc) {
  return search(agent, this_value, a, Search::LastIndexOf, gc);
}

}  // namespace vemla::array_prototype
