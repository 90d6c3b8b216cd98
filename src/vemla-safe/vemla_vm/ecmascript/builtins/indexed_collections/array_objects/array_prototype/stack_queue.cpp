// Array.prototype.push, pop, shift and unshift. The fast paths change a dense Array's storage in
// place (push and unshift grow it once, pop and shift touch the ends and one block move); every
// other receiver runs the standard algorithm through the property operations.

#include <algorithm>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/array_likes.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/array_objects/array_prototype/array_common.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/array_objects/array_prototype/array_prototype.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla::array_prototype {

namespace {

inline constexpr std::string_view kLengthOverflow = "Array length overflow";

// The arguments as a rooted list: generic loops read them back after calls that may collect.
ScopedCollection root_arguments(Heap& heap, std::span<const Value> a) {
  return ScopedCollection::scope_values(heap, std::vector<Value>(a.begin(), a.end()));
}

}  // namespace

// Array.prototype.push(...items).
JsResult<Value> push(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  // Fast: appends no setter can see.
  if (std::optional<Array> arr = as_array(this_value)) {
    const uint64_t len = array::len(heap, *arr);
    if (array::holes_read_as_undefined(agent, *arr) && len + a.size() < array::kMaxLength) {
      if (auto r = array::reserve(agent, *arr, static_cast<uint32_t>(a.size())); !r) return zw::Err(r.error());
      for (Value v : a) {
        if (auto r = array::push(agent, *arr, v); !r) return zw::Err(r.error());
      }
      return index_value(static_cast<int64_t>(len + a.size()));
    }
  }
  NativeScope scope(heap);
  ScopedCollection items = root_arguments(heap, a);
  // 1. O = ? ToObject(this value); 2. len = ? LengthOfArrayLike(O).
  std::optional<Scoped<Object>> rooted;
  auto len = to_object_and_length(agent, this_value, rooted, gc);
  if (!len) return zw::Err(len.error());
  Scoped<Object> o = std::move(*rooted);
  const int64_t count = static_cast<int64_t>(a.size());
  // 4. If len + argCount > 2^53 - 1, throw a TypeError.
  if (*len + count > kMaxSafeLength) return zw::Err(type_error(agent, kLengthOverflow));
  // An Array's storage grows once for all the items.
  if (std::optional<Array> arr = as_array(o.get(heap).value()); arr && count > 0) {
    const uint64_t room = std::min<uint64_t>(static_cast<uint64_t>(count), array::kMaxLength - array::len(heap, *arr));
    if (auto r = array::reserve(agent, *arr, static_cast<uint32_t>(room)); !r) return zw::Err(r.error());
  }
  // 5. For each item E: Set(O, len, E, true); len + 1.
  for (int64_t j = 0; j < count; ++j) {
    if (auto r = set_index(agent, o.get(heap), *len + j, items.entry(heap).values[j], gc); !r) return zw::Err(r.error());
  }
  // 6. Set(O, "length", len, true).
  if (auto r = set_length(agent, o.get(heap), *len + count, gc); !r) return zw::Err(r.error());
  return index_value(*len + count);
}

// Array.prototype.pop().
JsResult<Value> pop(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  if (std::optional<Array> arr = as_array(this_value); arr && array::has_plain_elements(heap, *arr)) {
    ElementsVector& ev = array::elements_mut(heap, *arr);
    if (ev.len == 0) {
      if (ev.len_writable) return Value::undefined();
      return zw::Err(type_error(agent, "Could not set property."));
    }
    std::span<Value> slots = array::as_mut_slice(heap, *arr);
    Value last = slots[ev.len - 1];
    if (last.is_some()) {
      // The standard deletes before it sets the length: a non-writable length still loses the
      // element.
      slots[ev.len - 1] = Value();
      if (!ev.len_writable) return zw::Err(type_error(agent, "Could not set property."));
      --ev.len;
      return last;
    }
  }
  NativeScope scope(heap);
  // 1-2. O = ? ToObject(this value); len = ? LengthOfArrayLike(O).
  std::optional<Scoped<Object>> rooted;
  auto len = to_object_and_length(agent, this_value, rooted, gc);
  if (!len) return zw::Err(len.error());
  Scoped<Object> o = std::move(*rooted);
  // 3. len = 0: Set(O, "length", +0, true); return undefined.
  if (*len == 0) {
    if (auto r = set_length(agent, o.get(heap), 0, gc); !r) return zw::Err(r.error());
    return Value::undefined();
  }
  // 4. index = len - 1; element = ? Get(O, index); DeletePropertyOrThrow; Set "length".
  const int64_t index = *len - 1;
  auto element = get_index(agent, o.get(heap), index, gc);
  if (!element) return zw::Err(element.error());
  Scoped<> kept(heap, *element);
  if (auto r = delete_index(agent, o.get(heap), index, gc); !r) return zw::Err(r.error());
  if (auto r = set_length(agent, o.get(heap), index, gc); !r) return zw::Err(r.error());
  return kept.get(heap);
}

// Array.prototype.shift().
JsResult<Value> shift(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  if (std::optional<Array> arr = as_array(this_value)) {
    ElementsVector& ev = array::elements_mut(heap, *arr);
    if (ev.len == 0 && ev.len_writable) return Value::undefined();
    std::optional<bool> dense;
    if (ev.len != 0 && ev.len_writable) {
      auto d = dense_plain_charged(agent, *arr);
      if (!d) return zw::Err(d.error());
      dense = *d;
    }
    if (dense && *dense) {
      // The moves down a slice at a time past the first, each charged first: a stop leaves the
      // array as the generic loop stopped at that index would (the moved indices hold their
      // new values, the length is untouched).
      const int64_t len = static_cast<int64_t>(array::as_slice(heap, *arr).size());
      const Value first = array::as_slice(heap, *arr)[0];
      for (int64_t from = 1; from < len; from += kBulkSlice) {
        const int64_t to = std::min(len, from + kBulkSlice);
        if (len > kBulkSlice) {
          if (auto p = charge_slice(agent, to - from); !p) return zw::Err(p.error());
        }
        std::span<Value> slots = array::as_mut_slice(heap, *arr);
        std::copy(slots.begin() + from, slots.begin() + to, slots.begin() + from - 1);
      }
      std::span<Value> slots = array::as_mut_slice(heap, *arr);
      slots[slots.size() - 1] = Value();
      --array::elements_mut(heap, *arr).len;
      return first;
    }
  }
  NativeScope scope(heap);
  // 1-2. O = ? ToObject(this value); len = ? LengthOfArrayLike(O).
  std::optional<Scoped<Object>> rooted;
  auto len = to_object_and_length(agent, this_value, rooted, gc);
  if (!len) return zw::Err(len.error());
  Scoped<Object> o = std::move(*rooted);
  // 3. len = 0: Set(O, "length", +0, true); return undefined.
  if (*len == 0) {
    if (auto r = set_length(agent, o.get(heap), 0, gc); !r) return zw::Err(r.error());
    return Value::undefined();
  }
  // 4. first = ? Get(O, "0").
  auto first = get_index(agent, o.get(heap), 0, gc);
  if (!first) return zw::Err(first.error());
  Scoped<> kept(heap, *first);
  // 5-6. Move every element down by one.
  for (int64_t k = 1; k < *len; ++k) {
    if (auto p = step(agent); !p) return zw::Err(p.error());
    auto present = has_index(agent, o.get(heap), k, gc);
    if (!present) return zw::Err(present.error());
    if (*present) {
      auto v = get_index(agent, o.get(heap), k, gc);
      if (!v) return zw::Err(v.error());
      if (auto r = set_index(agent, o.get(heap), k - 1, *v, gc); !r) return zw::Err(r.error());
    } else if (auto r = delete_index(agent, o.get(heap), k - 1, gc); !r) {
      return zw::Err(r.error());
    }
  }
  // 7-8. DeletePropertyOrThrow(O, len - 1); Set(O, "length", len - 1, true).
  if (auto r = delete_index(agent, o.get(heap), *len - 1, gc); !r) return zw::Err(r.error());
  if (auto r = set_length(agent, o.get(heap), *len - 1, gc); !r) return zw::Err(r.error());
  return kept.get(heap);
}

// Array.prototype.unshift(...items).
JsResult<Value> unshift(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  const int64_t count = static_cast<int64_t>(a.size());
  if (std::optional<Array> arr = as_array(this_value)) {
    const uint64_t len = array::len(heap, *arr);
    bool dense = false;
    if (len + a.size() <= array::kMaxLength && array::holes_read_as_undefined(agent, *arr)) {
      // Plain slots without a hole, checked a slice at a time (a poll runs no script).
      auto d = dense_plain_charged(agent, *arr);
      if (!d) return zw::Err(d.error());
      dense = *d && array::as_slice(heap, *arr).size() == len;
    }
    if (dense) {
      if (count == 0) return index_value(static_cast<int64_t>(len));
      if (auto r = array::reserve(agent, *arr, static_cast<uint32_t>(count)); !r) return zw::Err(r.error());
      if (auto r = array::set_len(agent, *arr, static_cast<uint32_t>(len + a.size())); !r) return zw::Err(r.error());
      // The moves up a slice at a time from the top, each charged first on a long array: a stop
      // leaves it as the generic loop stopped there would (moved indices hold their new values).
      const int64_t moved = static_cast<int64_t>(len);
      for (int64_t end = moved; end > 0; end -= kBulkSlice) {
        const int64_t begin = std::max<int64_t>(0, end - kBulkSlice);
        if (moved > kBulkSlice) {
          if (auto p = charge_slice(agent, end - begin); !p) return zw::Err(p.error());
        }
        std::span<Value> slots = array::as_mut_slice(heap, *arr);
        std::copy_backward(slots.begin() + begin, slots.begin() + end, slots.begin() + end + count);
      }
      std::span<Value> slots = array::as_mut_slice(heap, *arr);
      std::copy(a.begin(), a.end(), slots.begin());
      return index_value(static_cast<int64_t>(len + a.size()));
    }
  }
  NativeScope scope(heap);
  // 1. The items are rooted; O = ? ToObject(this value); len = ? LengthOfArrayLike(O).
  ScopedCollection items = root_arguments(heap, a);
  std::optional<Scoped<Object>> rooted;
  auto len = to_object_and_length(agent, this_value, rooted, gc);
  if (!len) return zw::Err(len.error());
  Scoped<Object> o = std::move(*rooted);
  // 4. With items: move the elements up, then write the items.
  if (count > 0) {
    if (*len + count > kMaxSafeLength) return zw::Err(type_error(agent, kLengthOverflow));
    for (int64_t k = *len; k > 0; --k) {
      if (auto p = step(agent); !p) return zw::Err(p.error());
      const int64_t from = k - 1, to = k + count - 1;
      auto present = has_index(agent, o.get(heap), from, gc);
      if (!present) return zw::Err(present.error());
      if (*present) {
        auto v = get_index(agent, o.get(heap), from, gc);
        if (!v) return zw::Err(v.error());
        if (auto r = set_index(agent, o.get(heap), to, *v, gc); !r) return zw::Err(r.error());
      } else if (auto r = delete_index(agent, o.get(heap), to, gc); !r) {
        return zw::Err(r.error());
      }
    }
    for (int64_t j = 0; j < count; ++j) {
      if (auto r = set_index(agent, o.get(heap), j, items.entry(heap).values[j], gc); !r) return zw::Err(r.error());
    }
  }
  // 5. Set(O, "length", len + argCount, true).
  if (auto r = set_length(agent, o.get(heap), *len + count, gc); !r) return zw::Err(r.error());
  return index_value(*len + count);
}

}  // namespace vemla::array_prototype
