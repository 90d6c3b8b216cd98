// %TypedArray%.prototype methods that call back, copy, reorder and set (ECMAScript 23.2.3).
// Each validates its view, and measures it again after any step that may run script, before
// it touches elements in bulk.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/array_likes.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/type_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/typed_array_objects/typed_array_abstract_operations.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/typed_array_objects/typed_array_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/typed_array_objects/typed_array_prototype_support.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/typed_array_objects/typed_array_sort.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/prepared_callback/prepared_callback.h"
#include "vemla-safe/vemla_vm/ecmascript/types/bigint.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla::typed_array_objects {

namespace {

// The bulk passes over a view's bytes (fill, reverse) go in slices of this many bytes, each
// charged as a whole poll interval first: a stop request waits for one slice.
constexpr uint64_t kBulkSliceBytes = uint64_t{1} << 20;
constexpr uint32_t kSliceCharge = Agent::kPollInterval;

PropertyKey index_key(int64_t k) { return PropertyKey::from_raw(Value::integer(k).raw()); }

// --- Callbacks -------------------------------------------------------------------------------

enum class Visit : uint8_t { Every, Some, ForEach, Find, FindIndex, FindLast, FindLastIndex };

JsResult<Value> visit(Agent& agent, Value this_value, std::span<const Value> a, Visit kind, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1-3. ValidateTypedArray, len.
  auto validated = validate_typed_array(agent, this_value);
  if (!validated) return zw::Err(validated.error());
  const int64_t len = static_cast<int64_t>(typed_array::length(heap, *validated));
  // 4. IsCallable(callback).
  if (!arg(a, 0).is_function()) {
    const bool predicate = kind == Visit::Find || kind == Visit::FindIndex || kind == Visit::FindLast ||
                           kind == Visit::FindLastIndex;
    return zw::Err(type_error(agent, predicate ? "Predicate is not a function"
                                     : kind == Visit::Some ? "not a function"
                                                           : "Callback is not callable"));
  }
  NativeScope scope(heap);
  Scoped<Object> o(heap, *validated);
  Scoped<> callback(heap, arg(a, 0));
  PreparedCallback prepared = prepare_callback_call(agent, callback.get(heap));
  Scoped<> this_arg(heap, arg(a, 1));
  const bool backward = kind == Visit::FindLast || kind == Visit::FindLastIndex;
  for (int64_t i = 0; i < len; ++i) {
    const int64_t k = backward ? len - 1 - i : i;
    // Get(O, k): undefined once the view no longer holds k.
    const Value v = typed_array::get_element(heap, o.get(heap), k).value_or(Value::undefined());
    Scoped<> kvalue(heap, v);
    const Value args[] = {v, Value::integer(k), o.get(heap).value()};
    auto r = call_prepared_callback(prepared, agent, this_arg.get(heap), args, gc);
    if (!r) return zw::Err(r.error());
    const bool truthy = type_conversion::to_boolean(heap, *r);
    switch (kind) {
      case Visit::Every: if (!truthy) return Value::boolean(false); break;
      case Visit::Some: if (truthy) return Value::boolean(true); break;
      case Visit::ForEach: break;
      case Visit::Find: case Visit::FindLast: if (truthy) return kvalue.get(heap); break;
      case Visit::FindIndex: case Visit::FindLastIndex: if (truthy) return Value::integer(k); break;
    }
  }
  switch (kind) {
    case Visit::Every: return Value::boolean(true);
    case Visit::Some: return Value::boolean(false);
    case Visit::FindIndex: case Visit::FindLastIndex: return Value::integer(-1);
    default: return Value::undefined();
  }
}

JsResult<Value> reduce_impl(Agent& agent, Value this_value, std::span<const Value> a, bool right, GcScope& gc) {
  Heap& heap = agent.heap();
  auto validated = validate_typed_array(agent, this_value);
  if (!validated) return zw::Err(validated.error());
  const int64_t len = static_cast<int64_t>(typed_array::length(heap, *validated));
  if (!arg(a, 0).is_function()) return zw::Err(type_error(agent, "Callback is not callable"));
  if (len == 0 && a.size() < 2) return zw::Err(type_error(agent, "Array length is 0 and no initial value provided"));
  NativeScope scope(heap);
  Scoped<Object> o(heap, *validated);
  Scoped<> callback(heap, arg(a, 0));
  PreparedCallback prepared = prepare_callback_call(agent, callback.get(heap));
  int64_t i = 0;
  Scoped<> accumulator(heap, Value::undefined());
  if (a.size() >= 2) {
    accumulator.replace(heap, a[1]);
  } else {
    accumulator.replace(heap, typed_array::get_element(heap, o.get(heap), right ? len - 1 : 0).value_or(Value::undefined()));
    i = 1;
  }
  for (; i < len; ++i) {
    const int64_t k = right ? len - 1 - i : i;
    const Value v = typed_array::get_element(heap, o.get(heap), k).value_or(Value::undefined());
    const Value args[] = {accumulator.get(heap), v, Value::integer(k), o.get(heap).value()};
    auto r = call_prepared_callback(prepared, agent, Value::undefined(), args, gc);
    if (!r) return zw::Err(r.error());
    accumulator.replace(heap, *r);
  }
  return accumulator.get(heap);
}

// --- Sorting ---------------------------------------------------------------------------------

JsResult<void> check_comparator(Agent& agent, Value comparefn) {
  if (!comparefn.is_undefined() && !comparefn.is_function()) {
    return zw::Err(type_error(agent, "The comparison function must be either a function or undefined"));
  }
  return zw::Ok();
}

}  // namespace

JsResult<Value> every(Agent& ag, Value t, std::span<const Value> a, std::optional<Object>, GcScope& gc) { return visit(ag, t, a, Visit::Every, gc); }
JsResult<Value> some(Agent& ag, Value t, std::span<const Value> a, std::optional<Object>, GcScope& gc) { return visit(ag, t, a, Visit::Some, gc); }
JsResult<Value> for_each(Agent& ag, Value t, std::span<const Value> a, std::optional<Object>, GcScope& gc) { return visit(ag, t, a, Visit::ForEach, gc); }
JsResult<Value> find(Agent& ag, Value t, std::span<const Value> a, std::optional<Object>, GcScope& gc) { return visit(ag, t, a, Visit::Find, gc); }
JsResult<Value> find_index(Agent& ag, Value t, std::span<const Value> a, std::optional<Object>, GcScope& gc) { return visit(ag, t, a, Visit::FindIndex, gc); }
JsResult<Value> find_last(Agent& ag, Value t, std::span<const Value> a, std::optional<Object>, GcScope& gc) { return visit(ag, t, a, Visit::FindLast, gc); }
JsResult<Value> find_last_index(Agent& ag, Value t, std::span<const Value> a, std::optional<Object>, GcScope& gc) { return visit(ag, t, a, Visit::FindLastIndex, gc); }
JsResult<Value> reduce(Agent& ag, Value t, std::span<const Value> a, std::optional<Object>, GcScope& gc) { return reduce_impl(ag, t, a, false, gc); }
JsResult<Value> reduce_right(Agent& ag, Value t, std::span<const Value> a, std::optional<Object>, GcScope& gc) { return reduce_impl(ag, t, a, true, gc); }

// %TypedArray%.prototype.map (ECMAScript 23.2.3.22).
JsResult<Value> map(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  auto validated = validate_typed_array(agent, this_value);
  if (!validated) return zw::Err(validated.error());
  const int64_t len = static_cast<int64_t>(typed_array::length(heap, *validated));
  if (!arg(a, 0).is_function()) return zw::Err(type_error(agent, "Callback is not callable"));
  NativeScope scope(heap);
  Scoped<Object> o(heap, *validated);
  Scoped<> callback(heap, arg(a, 0));
  PreparedCallback prepared = prepare_callback_call(agent, callback.get(heap));
  Scoped<> this_arg(heap, arg(a, 1));
  // 5. A = ? TypedArraySpeciesCreate(O, « len »).
  const Value len_arg = Value::integer(len);
  auto made = species_create(agent, o.get(heap), {&len_arg, 1}, gc);
  if (!made) return zw::Err(made.error());
  Scoped<Object> result(heap, *made);
  // The loop for O's element type; O's view is looked at again for every element. The roots are
  // read again after a collection only (records move then, never in between).
  return typed_array::with_element_type(o.get(heap).kind(), [&]<typename T>() -> JsResult<Value> {
    const bool big_int_result = typed_array::is_big_int_kind(result.get(heap).kind());
    uint64_t seen = ~uint64_t{0};
    Object source, target;
    Value receiver;
    for (int64_t k = 0; k < len; ++k) {
      if (heap.gc_count() != seen) {
        source = o.get(heap), target = result.get(heap), receiver = this_arg.get(heap);
        seen = heap.gc_count();
      }
      // kValue = ! Get(O, Pk): undefined once the view no longer holds k.
      const uint8_t* p = typed_array::cached_element_pointer(agent, source, k);
      const Value v = p ? typed_array::element_value(heap, codecs::load<T>(p)) : Value::undefined();
      const Value args[] = {v, Value::integer(k), source.value()};
      auto r = call_prepared_callback(prepared, agent, receiver, args, gc);
      if (!r) return zw::Err(r.error());
      // ? Set(A, Pk, mappedValue, true): A is a typed array and its own receiver, so its [[Set]]
      // is TypedArraySetElement (a Number for a Number kind needs no conversion; an inline one is
      // stored without a call).
      if (heap.gc_count() == seen && r->is_number() && !big_int_result) {
        uint8_t* q = typed_array::cached_element_pointer(agent, target, k);
        if (q != nullptr && !typed_array::store_inline_number(q, target.kind(), *r))
          typed_array::store_element(agent, target, k, *r);
      } else if (auto s = set_element(agent, result, k, *r, gc); !s) {
        return zw::Err(s.error());
      }
    }
    return result.get(heap).value();
  });
}

// %TypedArray%.prototype.filter (ECMAScript 23.2.3.10). The kept values are kept as raw elements
// of O's kind in a block that doubles as it fills (checked against the heap limit at each
// growth), then written into A in one loop chosen by the pair of kinds. An index that the view
// no longer held was passed as undefined; kept, it is stored as Set(A, i, undefined) would: NaN
// for a Number kind (after the elements before it), a TypeError for a BigInt kind.
JsResult<Value> filter(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  auto validated = validate_typed_array(agent, this_value);
  if (!validated) return zw::Err(validated.error());
  const int64_t len = static_cast<int64_t>(typed_array::length(heap, *validated));
  if (!arg(a, 0).is_function()) return zw::Err(type_error(agent, "Callback is not callable"));
  NativeScope scope(heap);
  Scoped<Object> o(heap, *validated);
  Scoped<> callback(heap, arg(a, 0));
  PreparedCallback prepared = prepare_callback_call(agent, callback.get(heap));
  Scoped<> this_arg(heap, arg(a, 1));
  const ValueTag kind = o.get(heap).kind();
  std::vector<uint8_t> kept;
  std::vector<uint64_t> holes;  // positions in kept of values read as undefined
  uint64_t captured = 0;
  // The loop for O's element type; O's view is looked at again for every element.
  auto selected = typed_array::with_element_type(kind, [&]<typename T>() -> JsResult<void> {
    uint64_t seen = ~uint64_t{0};
    Object source;
    Value receiver;
    for (int64_t k = 0; k < len; ++k) {
      // The roots again after a collection only (records move then, never in between).
      if (heap.gc_count() != seen) {
        source = o.get(heap), receiver = this_arg.get(heap);
        seen = heap.gc_count();
      }
      // kValue = ! Get(O, Pk), with its raw element (0 when undefined: a hole, stored below).
      const uint8_t* p = typed_array::cached_element_pointer(agent, source, k);
      T e{};
      Value v = Value::undefined();
      if (p != nullptr) {
        e = codecs::load<T>(p);
        v = typed_array::element_value(heap, e);
      }
      const Value args[] = {v, Value::integer(k), source.value()};
      auto r = call_prepared_callback(prepared, agent, receiver, args, gc);
      if (!r) return zw::Err(r.error());
      if (!type_conversion::to_boolean(heap, *r)) continue;
      const size_t at = kept.size();
      if (at + sizeof(T) > kept.capacity()) {
        const uint64_t grown = std::max<uint64_t>(256, kept.capacity() * 2);
        if (auto ok = agent.check_allocation(grown); !ok) return zw::Err(ok.error());
        kept.reserve(grown);
      }
      if (p == nullptr) {
        if (holes.size() == holes.capacity()) {
          const uint64_t grown = std::max<uint64_t>(16, holes.capacity() * 2);
          if (auto ok = agent.check_allocation(grown * sizeof(uint64_t)); !ok) return zw::Err(ok.error());
          holes.reserve(grown);
        }
        holes.push_back(captured);
      }
      kept.resize(at + sizeof(T));
      codecs::store<T>(kept.data() + at, e);
      ++captured;
    }
    return zw::Ok();
  });
  if (!selected) return zw::Err(selected.error());
  // A = ? TypedArraySpeciesCreate(O, « captured »); no script runs after it.
  const Value count = Value::integer(static_cast<int64_t>(captured));
  auto made = species_create(agent, o.get(heap), {&count, 1}, gc);
  if (!made) return zw::Err(made.error());
  Scoped<Object> result(heap, *made);
  // The kept elements up to the first hole of a BigInt kind, whose Set throws.
  const bool big_int = typed_array::is_big_int_kind(kind);
  const uint64_t written = big_int && !holes.empty() ? holes.front() : captured;
  if (written > 0) {
    uint8_t* dst = typed_array::element_pointer(heap, result.get(heap), 0);
    convert_elements(result.get(heap).kind(), dst, kind, kept.data(), written);
  }
  if (big_int && !holes.empty()) {
    auto thrown = typed_array::to_element_value(agent, kind, Value::undefined(), gc);
    return zw::Err(thrown.error());
  }
  for (const uint64_t i : holes) typed_array::store_element(heap, result.get(heap), static_cast<int64_t>(i), Value::nan());
  return result.get(heap).value();
}

// %TypedArray%.prototype.copyWithin (ECMAScript 23.2.3.6).
JsResult<Value> copy_within(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  auto validated = validate_typed_array(agent, this_value);
  if (!validated) return zw::Err(validated.error());
  const uint64_t len = typed_array::length(heap, *validated);
  NativeScope scope(heap);
  Scoped<Object> o(heap, *validated);
  Scoped<> start_arg(heap, arg(a, 1));
  Scoped<> end_arg(heap, arg(a, 2));
  auto target = relative_integer(agent, arg(a, 0), gc);
  if (!target) return zw::Err(target.error());
  auto range = relative_range(agent, start_arg.get(heap), end_arg, len, gc);
  if (!range) return zw::Err(range.error());
  const uint64_t to = clamp_relative(*target, len), from = range->start, final = range->end;
  const uint64_t count = std::min(final > from ? final - from : 0, len - to);
  if (count > 0) {
    // The view again: the conversions may have detached or shrunk it.
    const typed_array::View v = typed_array::see_view(heap, o.get(heap));
    if (v.out_of_bounds) return zw::Err(type_error(agent, "TypedArray is out of bounds"));
    const uint64_t size = typed_array::element_size(o.get(heap).kind());
    const uint64_t limit = v.length * size;
    const uint64_t to_byte = to * size, from_byte = from * size;
    if (to_byte < limit && from_byte < limit) {
      const uint64_t bytes = std::min({count * size, limit - to_byte, limit - from_byte});
      // A move longer than a slice goes a slice at a time, each charged first, in the order that
      // never overwrites bytes still to be moved: upwards from the start when the target lies
      // below the source, downwards from the end otherwise (a poll runs no script, so the view
      // stays as it is).
      const bool sliced = bytes > kBulkSliceBytes;
      for (uint64_t done = 0; done < bytes;) {
        const uint64_t n = std::min(kBulkSliceBytes, bytes - done);
        if (sliced) {
          if (auto p = agent.charge(kSliceCharge); !p) return zw::Err(p.error());
        }
        const uint64_t at = to_byte <= from_byte ? done : bytes - done - n;
        uint8_t* base = typed_array::element_pointer(heap, o.get(heap), 0);
        std::memmove(base + to_byte + at, base + from_byte + at, n);
        done += n;
      }
    }
  }
  return o.get(heap).value();
}

// %TypedArray%.prototype.fill (ECMAScript 23.2.3.9).
JsResult<Value> fill(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  auto validated = validate_typed_array(agent, this_value);
  if (!validated) return zw::Err(validated.error());
  const uint64_t len = typed_array::length(heap, *validated);
  NativeScope scope(heap);
  Scoped<Object> o(heap, *validated);
  Scoped<> start_arg(heap, arg(a, 1));
  Scoped<> end_arg(heap, arg(a, 2));
  auto converted = typed_array::to_element_value(agent, o.get(heap).kind(), arg(a, 0), gc);
  if (!converted) return zw::Err(converted.error());
  Scoped<> value(heap, *converted);
  auto range = relative_range(agent, start_arg.get(heap), end_arg, len, gc);
  if (!range) return zw::Err(range.error());
  uint64_t k = range->start, final = range->end;
  // The view again, always.
  const typed_array::View v = typed_array::see_view(heap, o.get(heap));
  if (v.out_of_bounds) return zw::Err(type_error(agent, "TypedArray is out of bounds"));
  final = std::min(final, v.length);
  if (k >= final) return o.get(heap).value();
  // One encoded element, then copies of its bytes: a memset for the byte kinds, else the filled
  // prefix copied after itself, doubling up to a slice and then a slice at a time, each slice
  // charged first (a stop request waits for one slice).
  const uint64_t size = typed_array::element_size(o.get(heap).kind());
  typed_array::store_element(heap, o.get(heap), static_cast<int64_t>(k), value.get(heap));
  uint8_t* first = v.data + k * size;
  const uint64_t bytes = (final - k) * size;
  const uint64_t slice = kBulkSliceBytes - kBulkSliceBytes % size;
  if (size == 1) {
    for (uint64_t done = 1; done < bytes;) {
      const uint64_t n = std::min(slice, bytes - done);
      if (auto p = agent.charge(kSliceCharge); !p) return zw::Err(p.error());
      std::memset(first + done, first[0], n);
      done += n;
    }
  } else {
    uint64_t done = size;
    for (; done < bytes && done < slice; done *= 2) std::memcpy(first + done, first, std::min(done, bytes - done));
    for (; done < bytes;) {
      const uint64_t n = std::min(slice, bytes - done);
      if (auto p = agent.charge(kSliceCharge); !p) return zw::Err(p.error());
      std::memcpy(first + done, first, n);
      done += n;
    }
  }
  return o.get(heap).value();
}

// %TypedArray%.prototype.reverse (ECMAScript 23.2.3.26).
JsResult<Value> reverse(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  Heap& heap = agent.heap();
  auto validated = validate_typed_array(agent, this_value);
  if (!validated) return zw::Err(validated.error());
  const uint64_t len = typed_array::length(heap, *validated);
  if (len < 2) return validated->value();
  uint8_t* base = typed_array::element_pointer(heap, *validated, 0);
  std::optional<JsError> stopped;
  typed_array::with_element_type(validated->kind(), [&]<typename T>() {
    const uint64_t slice = kBulkSliceBytes / sizeof(T);
    for (uint64_t i = 0, j = len - 1; i < j; ++i, --j) {
      if (i % slice == 0) {
        if (auto p = agent.charge(kSliceCharge); !p) {
          stopped = p.error();
          return;
        }
      }
      const T x = codecs::load<T>(base + i * sizeof(T));
      codecs::store<T>(base + i * sizeof(T), codecs::load<T>(base + j * sizeof(T)));
      codecs::store<T>(base + j * sizeof(T), x);
    }
  });
  if (stopped) return zw::Err(*stopped);
  return validated->value();
}

// %TypedArray%.prototype.toReversed (ECMAScript 23.2.3.33).
JsResult<Value> to_reversed(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  Heap& heap = agent.heap();
  auto validated = validate_typed_array(agent, this_value);
  if (!validated) return zw::Err(validated.error());
  const uint64_t len = typed_array::length(heap, *validated);
  NativeScope scope(heap);
  Scoped<Object> o(heap, *validated);
  auto made = create_same_type(agent, o.get(heap), len);
  if (!made) return zw::Err(made.error());
  for (uint64_t k = 0; k < len; ++k) {
    typed_array::store_element(heap, *made, static_cast<int64_t>(k), typed_array::read_element(heap, o.get(heap), len - 1 - k));
  }
  return made->value();
}

// %TypedArray%.prototype.sort (ECMAScript 23.2.3.29).
JsResult<Value> sort(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  if (auto ok = check_comparator(agent, arg(a, 0)); !ok) return zw::Err(ok.error());
  auto validated = validate_typed_array(agent, this_value);
  if (!validated) return zw::Err(validated.error());
  const uint64_t len = typed_array::length(heap, *validated);
  NativeScope scope(heap);
  Scoped<Object> o(heap, *validated);
  if (arg(a, 0).is_undefined()) {
    if (auto sorted = sort_default(agent, o.get(heap), len); !sorted) return zw::Err(sorted.error());
    return o.get(heap).value();
  }
  Scoped<> comparator(heap, arg(a, 0));
  if (auto sorted = sort_with_comparator(agent, o, len, comparator, gc); !sorted) return zw::Err(sorted.error());
  return o.get(heap).value();
}

// %TypedArray%.prototype.toSorted (ECMAScript 23.2.3.34).
JsResult<Value> to_sorted(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  if (auto ok = check_comparator(agent, arg(a, 0)); !ok) return zw::Err(ok.error());
  auto validated = validate_typed_array(agent, this_value);
  if (!validated) return zw::Err(validated.error());
  const uint64_t len = typed_array::length(heap, *validated);
  NativeScope scope(heap);
  Scoped<Object> o(heap, *validated);
  Scoped<> comparator(heap, arg(a, 0));
  auto made = create_same_type(agent, o.get(heap), len);
  if (!made) return zw::Err(made.error());
  Scoped<Object> result(heap, *made);
  copy_elements(heap, result.get(heap), 0, o.get(heap), 0, len);
  if (comparator.get(heap).is_undefined()) {
    if (auto sorted = sort_default(agent, result.get(heap), len); !sorted) return zw::Err(sorted.error());
  } else if (auto sorted = sort_with_comparator(agent, result, len, comparator, gc); !sorted) {
    return zw::Err(sorted.error());
  }
  return result.get(heap).value();
}

// %TypedArray%.prototype.slice (ECMAScript 23.2.3.27).
JsResult<Value> slice(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  auto validated = validate_typed_array(agent, this_value);
  if (!validated) return zw::Err(validated.error());
  const uint64_t len = typed_array::length(heap, *validated);
  NativeScope scope(heap);
  Scoped<Object> o(heap, *validated);
  Scoped<> end_arg(heap, arg(a, 1));
  auto range = relative_range(agent, arg(a, 0), end_arg, len, gc);
  if (!range) return zw::Err(range.error());
  uint64_t k = range->start, final = range->end;
  uint64_t count = final > k ? final - k : 0;
  const Value count_arg = Value::integer(static_cast<int64_t>(count));
  auto made = species_create(agent, o.get(heap), {&count_arg, 1}, gc);
  if (!made) return zw::Err(made.error());
  Scoped<Object> result(heap, *made);
  if (count > 0) {
    // The view again after the conversions and the species constructor.
    const typed_array::View v = typed_array::see_view(heap, o.get(heap));
    if (v.out_of_bounds) return zw::Err(type_error(agent, kOutOfBounds));
    final = std::min(final, v.length);
    count = final > k ? final - k : 0;
    const Object src = o.get(heap), dst = result.get(heap);
    if (src.kind() == dst.kind()) {
      // Same type: the bytes, within both views as they are now.
      const uint64_t size = typed_array::element_size(src.kind());
      const uint64_t room = typed_array::length(heap, dst);
      const uint64_t n = std::min(count, room);
      // Byte by byte in ascending order, as the standard copies: a species result over the same
      // buffer sees the bytes it already wrote.
      // A slice at a time, each charged first (a poll runs no script, so the pointers stay).
      if (n > 0) {
        uint8_t* to = typed_array::element_pointer(heap, dst, 0);
        const uint8_t* from = typed_array::element_pointer(heap, src, k);
        const bool apart = to <= from || to >= from + n * size;
        for (uint64_t done = 0; done < n * size;) {
          const uint64_t step = std::min(kBulkSliceBytes, n * size - done);
          if (n * size > kBulkSliceBytes) {
            if (auto p = agent.charge(kSliceCharge); !p) return zw::Err(p.error());
          }
          if (apart) {
            std::memmove(to + done, from + done, step);
          } else {
            for (uint64_t i = done; i < done + step; ++i) to[i] = from[i];
          }
          done += step;
        }
      }
    } else {
      for (uint64_t n = 0; k < final; ++k, ++n) {
        const Value e = typed_array::get_element(heap, o.get(heap), static_cast<int64_t>(k)).value_or(Value::undefined());
        if (auto s = operations_on_objects::set(agent, result.get(heap), index_key(static_cast<int64_t>(n)), e, true, gc); !s) {
          return zw::Err(s.error());
        }
      }
    }
  }
  return result.get(heap).value();
}

// %TypedArray%.prototype.subarray (ECMAScript 23.2.3.30).
JsResult<Value> subarray(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1-3. RequireInternalSlot(O, [[TypedArrayName]]) only: a detached view is allowed.
  if (!typed_array::is_typed_array(this_value)) return zw::Err(type_error(agent, kNotTypedArray));
  NativeScope scope(heap);
  Scoped<Object> o(heap, Object::from_value(this_value));
  Scoped<> end_arg(heap, arg(a, 1));
  const uint64_t src_length = typed_array::length(heap, o.get(heap));
  auto start = relative_integer(agent, arg(a, 0), gc);
  if (!start) return zw::Err(start.error());
  const uint64_t begin = clamp_relative(*start, src_length);
  const Object t = o.get(heap);
  const uint64_t size = typed_array::element_size(t.kind());
  const uint64_t begin_byte = typed_array::byte_offset(heap, t) + begin * size;
  const Value buffer = Value::heap(ValueTag::ArrayBuffer, typed_array::viewed_buffer(heap, t).id());
  Scoped<> rooted_buffer(heap, buffer);
  if (typed_array::is_length_tracking(heap, t) && end_arg.get(heap).is_undefined()) {
    const Value args[] = {buffer, Number::from_usize(heap, begin_byte).value()};
    auto r = species_create(agent, t, args, gc);
    if (!r) return zw::Err(r.error());
    return r->value();
  }
  auto end_index = relative_end(agent, end_arg.get(heap), src_length, gc);
  if (!end_index) return zw::Err(end_index.error());
  const uint64_t end = *end_index;
  const uint64_t new_length = end > begin ? end - begin : 0;
  const Value args[] = {rooted_buffer.get(heap), Number::from_usize(heap, begin_byte).value(),
                        Number::from_usize(heap, new_length).value()};
  auto r = species_create(agent, o.get(heap), args, gc);
  if (!r) {
    return zw::Err(r.error());
  }
  return r->value();
}

// %TypedArray%.prototype.set (ECMAScript 23.2.3.28).
JsResult<Value> set(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1-3. RequireInternalSlot(target, [[TypedArrayName]]).
  if (!typed_array::is_typed_array(this_value)) return zw::Err(type_error(agent, kNotTypedArray));
  NativeScope scope(heap);
  Scoped<Object> target(heap, Object::from_value(this_value));
  Scoped<> source(heap, arg(a, 0));
  // 4-5. targetOffset = ? ToIntegerOrInfinity(offset); negative is a RangeError.
  auto offset = relative_integer(agent, arg(a, 1), gc);
  if (!offset) return zw::Err(offset.error());
  if (*offset < 0) return zw::Err(range_error(agent, "invalid array length"));
  // SetTypedArrayFromTypedArray / SetTypedArrayFromArrayLike: the target's view now.
  const typed_array::View tv = typed_array::see_view(heap, target.get(heap));
  if (tv.out_of_bounds) return zw::Err(type_error(agent, kOutOfBounds));
  const uint64_t target_length = tv.length;
  if (typed_array::is_typed_array(source.get(heap))) {
    const Object src = Object::from_value(source.get(heap));
    const typed_array::View sv = typed_array::see_view(heap, src);
    if (sv.out_of_bounds) return zw::Err(type_error(agent, kOutOfBounds));
    if (*offset == kPositiveInfinity) return zw::Err(range_error(agent, "targetOffset must be less than infinity"));
    if (sv.length + static_cast<uint64_t>(*offset) > target_length) {
      return zw::Err(range_error(agent, "source length out of target bounds"));
    }
    if (typed_array::is_big_int_kind(target.get(heap).kind()) != typed_array::is_big_int_kind(src.kind())) {
      return zw::Err(type_error(agent, "source elements are incompatible with target"));
    }
    // Two kinds over one buffer may need the source set aside: one copy of the whole.
    if (typed_array::viewed_buffer(heap, src) == typed_array::viewed_buffer(heap, target.get(heap))) {
      if (src.kind() != target.get(heap).kind()) {
        if (auto ok = agent.check_allocation(sv.length * typed_array::element_size(src.kind())); !ok) return zw::Err(ok.error());
      }
      copy_elements(heap, target.get(heap), static_cast<uint64_t>(*offset), src, 0, sv.length);
      return Value::undefined();
    }
    // Separate buffers: a slice at a time, each charged first (a poll runs no script, so both
    // views stay as they are).
    const uint64_t widest = std::max(typed_array::element_size(src.kind()), typed_array::element_size(target.get(heap).kind()));
    const uint64_t slice = kBulkSliceBytes / widest;
    for (uint64_t done = 0; done < sv.length;) {
      const uint64_t n = std::min(slice, sv.length - done);
      if (auto p = agent.charge(kSliceCharge); !p) return zw::Err(p.error());
      copy_elements(heap, target.get(heap), static_cast<uint64_t>(*offset) + done, Object::from_value(source.get(heap)), done, n);
      done += n;
    }
    return Value::undefined();
  }
  // From an array-like: ToObject, its length, then each element through Get and the element's
  // conversion (an element past a shrunk view is dropped).
  auto object = type_conversion::to_object(agent, source.get(heap));
  if (!object) return zw::Err(object.error());
  Scoped<Object> src(heap, *object);
  auto src_length = operations_on_objects::length_of_array_like(agent, src.get(heap), gc);
  if (!src_length) return zw::Err(src_length.error());
  if (*offset == kPositiveInfinity) return zw::Err(range_error(agent, "targetOffset must be less than infinity"));
  if (static_cast<uint64_t>(*src_length) + static_cast<uint64_t>(*offset) > target_length) {
    return zw::Err(range_error(agent, "source length out of target bounds"));
  }
  for (int64_t k = 0; k < *src_length; ++k) {
    if (auto c = agent.charge(1); !c) return zw::Err(c.error());
    auto v = operations_on_objects::get(agent, src.get(heap), index_key(k), gc);
    if (!v) return zw::Err(v.error());
    auto converted = typed_array::to_element_value(agent, target.get(heap).kind(), *v, gc);
    if (!converted) return zw::Err(converted.error());
    typed_array::store_element(heap, target.get(heap), *offset + k, *converted);
  }
  return Value::undefined();
}

}  // namespace vemla::typed_array_objects
