// Array.prototype.slice, concat, flat and flatMap: the methods that build a new array from the
// elements of others. FlattenIntoArray runs as a loop over an explicit stack of frames
// {source, length, index, depth} (never native recursion on a script-chosen depth), bounded at
// 1,048,576 frames.

#include <algorithm>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/array_likes.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_comparison.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/type_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/array_objects/array_prototype/array_common.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/array_objects/array_prototype/array_prototype.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/prepared_callback/prepared_callback.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla::array_prototype {

namespace {

inline constexpr size_t kMaxFlattenFrames = 1048576;

// Copies `count` present elements of a dense Array source (from index k) into a fresh Array A of
// length `count` with empty slots: the block copy of slice. False when either side does not
// allow it at this moment.
bool block_copy(Heap& heap, Object source, int64_t k, int64_t count, Object a) {
  if (source.kind() != ValueTag::Array || a.kind() != ValueTag::Array || source == a) return false;
  const Array from = Array::from_id(source.id()), to = Array::from_id(a.id());
  if (!array::has_plain_elements(heap, from) || !array::has_plain_elements(heap, to)) return false;
  std::span<const Value> src = array::as_slice(heap, from);
  std::span<Value> dst = array::as_mut_slice(heap, to);
  if (static_cast<int64_t>(src.size()) < k + count || static_cast<int64_t>(dst.size()) != count) return false;
  if (!array::allows_fast_set(heap, to)) return false;
  for (int64_t i = 0; i < count; ++i) {
    if (!src[k + i].is_some() || dst[i].is_some()) return false;
  }
  std::copy(src.begin() + k, src.begin() + k + count, dst.begin());
  return true;
}

// slice of an Array with plain elements whose holes read as absent (or with no hole in the
// range), its species by default, with Integer or undefined (or no) arguments: the new Array is
// made from the range in one copy, a hole staying a hole. The standard steps could run no script
// here (HasProperty and Get of own elements, HasProperty of a hole finding nothing on the chain),
// and like the block copy this takes no interrupt step per element. None when the array or the
// arguments differ.
std::optional<JsResult<Value>> slice_plain(Agent& agent, Value this_value, std::span<const Value> a) {
  Heap& heap = agent.heap();
  const std::optional<Array> arr = as_array(this_value);
  const Value start = arg(a, 0), end = arg(a, 1);
  const auto plain_argument = [](Value v) { return v.is_undefined() || is_integer_argument(v); };
  if (!arr || !plain_argument(start) || !plain_argument(end)) return std::nullopt;
  if (!array::has_plain_elements(heap, *arr) || !species_is_default_array(agent, Object::from_value(this_value))) {
    return std::nullopt;
  }
  const int64_t len = array::len(heap, *arr);
  const int64_t k = start.is_undefined() ? 0 : relative_of(start.integer_value(), len);
  const int64_t final = end.is_undefined() ? len : relative_of(end.integer_value(), len);
  const int64_t count = std::max<int64_t>(final - k, 0);
  const std::span<const Value> src = array::as_slice(heap, *arr);
  if (static_cast<int64_t>(src.size()) < k + count) return std::nullopt;
  if (!array::holes_read_as_undefined(agent, *arr)) {
    for (int64_t i = k; i < k + count; ++i) {
      if (!src[static_cast<size_t>(i)].is_some()) return std::nullopt;
    }
  }
  auto made = copy_of_slots(agent, *arr, k, count);
  if (!made) return JsResult<Value>(zw::Err(made.error()));
  return JsResult<Value>(Value::heap(ValueTag::Array, made->id()));
}

// One frame of FlattenIntoArray: its source is the rooted value at the same position.
struct FlattenFrame {
  int64_t length;
  int64_t index;
  int64_t depth;
};

// FlattenIntoArray(target, source, sourceLen, 0, depth [, mapper, thisArg]). The mapper is
// prepared once for every element it is called on.
JsResult<void> flatten_into_array(Agent& agent, const Scoped<Object>& target, Object source, int64_t source_len,
                                  int64_t depth, PreparedCallback* mapper, const Scoped<>* this_arg, GcScope& gc) {
  Heap& heap = agent.heap();
  if (auto s = agent.check_native_stack(); !s) return zw::Err(s.error());
  ScopedCollection sources = ScopedCollection::scope_values(heap, {source.value()});
  std::vector<FlattenFrame> frames{{source_len, 0, depth}};
  int64_t target_index = 0;
  while (!frames.empty()) {
    FlattenFrame& f = frames.back();
    if (f.index >= f.length) {
      frames.pop_back();
      (void)sources.pop(heap);
      continue;
    }
    const int64_t source_index = f.index++;
    const int64_t frame_depth = f.depth;
    if (auto p = step(agent); !p) return zw::Err(p.error());
    NativeScope iteration(heap);
    const Object from = Object::from_value(*sources.last(heap));
    // 2.a-b. present = ? HasProperty(source, P).
    auto present = has_index(agent, from, source_index, gc);
    if (!present) return zw::Err(present.error());
    if (!*present) continue;
    // 2.c. element = ? Get(source, P); with a mapper, Call(mapper, thisArg, « element, index, source »).
    auto got = get_index(agent, Object::from_value(*sources.last(heap)), source_index, gc);
    if (!got) return zw::Err(got.error());
    Value element = *got;
    if (mapper != nullptr && frames.size() == 1) {
      const Value args[] = {element, index_value(source_index), *sources.last(heap)};
      auto r = call_prepared_callback(*mapper, agent, this_arg->get(heap), args, gc);
      if (!r) return zw::Err(r.error());
      element = *r;
    }
    Scoped<> kept(heap, element);
    // 2.d. depth > 0 and IsArray(element): flatten it one level deeper.
    if (frame_depth > 0) {
      auto is = testing_and_comparison::is_array(agent, element);
      if (!is) return zw::Err(is.error());
      if (*is) {
        auto len = operations_on_objects::length_of_array_like(agent, Object::from_value(element), gc);
        if (!len) return zw::Err(len.error());
        if (frames.size() >= kMaxFlattenFrames) return zw::Err(agent.throw_stack_overflow());
        sources.push(heap, kept.get(heap));
        frames.push_back({*len, 0, frame_depth - 1});
        continue;
      }
    }
    // 2.e. If targetIndex >= 2^53 - 1, throw a TypeError; CreateDataPropertyOrThrow.
    if (target_index >= kMaxSafeLength) return zw::Err(type_error(agent, "Target index overflowed"));
    if (auto c = create_index(agent, target.get(heap), target_index, kept.get(heap), gc); !c) return zw::Err(c.error());
    ++target_index;
  }
  return zw::Ok();
}

}  // namespace

// Array.prototype.slice(start, end).
JsResult<Value> slice(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  if (auto done = slice_plain(agent, this_value, a)) return std::move(*done);
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<> start(heap, arg(a, 0));
  Scoped<> end(heap, arg(a, 1));
  // 1-2. O = ? ToObject(this value); len = ? LengthOfArrayLike(O).
  std::optional<Scoped<Object>> rooted;
  auto len_r = to_object_and_length(agent, this_value, rooted, gc);
  if (!len_r) return zw::Err(len_r.error());
  Scoped<Object> o = std::move(*rooted);
  const int64_t len = *len_r;
  // 3-8. k and final by the relative-position rule.
  auto k_r = relative_position(agent, start.get(heap), len, gc);
  if (!k_r) return zw::Err(k_r.error());
  int64_t final = len;
  if (!end.get(heap).is_undefined()) {
    auto f = relative_position(agent, end.get(heap), len, gc);
    if (!f) return zw::Err(f.error());
    final = *f;
  }
  int64_t k = *k_r;
  // 9-10. count = max(final - k, 0); A = ? ArraySpeciesCreate(O, count).
  const int64_t count = std::max<int64_t>(final - k, 0);
  auto created = array_species_create(agent, o.get(heap), count, gc);
  if (!created) return zw::Err(created.error());
  Scoped<Object> result(heap, *created);
  int64_t n = 0;
  if (count > 0 && block_copy(heap, o.get(heap), k, count, result.get(heap))) {
    n = count;
  } else {
    // 11-14. Copy the present elements.
    for (; k < final; ++k, ++n) {
      if (auto p = step(agent); !p) return zw::Err(p.error());
      NativeScope iteration(heap);
      auto element = get_element_if_present(agent, o.get(heap), k, gc);
      if (!element) return zw::Err(element.error());
      if (!*element) continue;
      if (auto c = create_index(agent, result.get(heap), n, **element, gc); !c) return zw::Err(c.error());
    }
  }
  // 15. Set(A, "length", n, true).
  if (auto r = set_length(agent, result.get(heap), n, gc); !r) return zw::Err(r.error());
  return result.get(heap).value();
}

// Array.prototype.concat(...items).
JsResult<Value> concat(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  // 1. Root the items; O = ? ToObject(this value).
  ScopedCollection items = ScopedCollection::scope_values(heap, {});
  auto obj = type_conversion::to_object(agent, this_value);
  if (!obj) return zw::Err(obj.error());
  items.push(heap, obj->value());
  for (Value v : a) items.push(heap, v);
  // 2. A = ? ArraySpeciesCreate(O, 0). An Array result reserves room for every Array item at
  // once (made with it when the species is the running realm's %Array%).
  const auto array_items_length = [&] {
    uint64_t total = 0;
    for (Value v : items.entry(heap).values) {
      if (std::optional<Array> e = as_array(v)) total += array::len(heap, *e);
    }
    return total;
  };
  // O itself is the first item: when it is an Array whose slots copy as they are (plain
  // elements, holes that read as absent, spread by IsArray), A is made from them, and the first
  // item's steps (which would run no script) are done.
  int64_t n = 0;
  size_t first_item = 0;
  JsResult<Object> created = *obj;
  if (species_is_default_array(agent, *obj)) {
    const std::optional<Array> o = as_array(obj->value());
    if (o && concat_spreads_by_is_array(agent, *obj) && array::has_plain_elements(heap, *o) &&
        array::len(heap, *o) <= array::kMaxFastAppendLength && array::holes_read_as_undefined(agent, *o)) {
      if (auto p = step(agent); !p) return zw::Err(p.error());
      const uint32_t o_len = array::len(heap, *o);
      // Room for every Array item at once, so appending the others moves nothing.
      auto made = copy_of_slots(agent, *o, 0, o_len, false, std::min<uint64_t>(array_items_length(), array::kMaxLength));
      if (!made) return zw::Err(made.error());
      created = Object::from_value(Value::heap(ValueTag::Array, made->id()));
      n = o_len;
      first_item = 1;
    } else {
      auto made = array::array_create(agent, 0, std::min<uint64_t>(array_items_length(), array::kMaxLength), std::nullopt);
      if (!made) return zw::Err(made.error());
      created = Object::from_value(Value::heap(ValueTag::Array, made->id()));
    }
  } else {
    created = array_species_create(agent, *obj, 0, gc);
  }
  if (!created) return zw::Err(created.error());
  Scoped<Object> result(heap, *created);
  if (std::optional<Array> out = as_array(result.get(heap).value())) {
    // Room for the Array items not yet copied.
    const uint64_t copied = first_item == 1 ? static_cast<uint64_t>(n) : 0;
    const uint64_t total = std::min<uint64_t>(array_items_length() - copied, array::kMaxLength - array::len(heap, *out));
    if (auto r = array::reserve(agent, *out, static_cast<uint32_t>(total)); !r) return zw::Err(r.error());
  }
  // 3-5. For each item E: spread it or append it.
  const size_t item_count = items.entry(heap).values.size();
  for (size_t i = first_item; i < item_count; ++i) {
    NativeScope per_item(heap);
    Scoped<> e(heap, items.entry(heap).values[i]);
    // IsConcatSpreadable(E).
    bool spreadable = false;
    if (e.get(heap).is_object() && concat_spreads_by_is_array(agent, Object::from_value(e.get(heap)))) {
      spreadable = true;
    } else if (e.get(heap).is_object()) {
      auto s = operations_on_objects::get(agent, Object::from_value(e.get(heap)),
                                          PropertyKey::from(Heap::well_known(WellKnownSymbol::IsConcatSpreadable)), gc);
      if (!s) return zw::Err(s.error());
      if (!s->is_undefined()) {
        spreadable = type_conversion::to_boolean(heap, *s);
      } else {
        auto is = testing_and_comparison::is_array(agent, e.get(heap));
        if (!is) return zw::Err(is.error());
        spreadable = *is;
      }
    }
    if (!spreadable) {
      if (n >= kMaxSafeLength) return zw::Err(type_error(agent, "Array overflow"));
      if (auto c = create_index(agent, result.get(heap), n, e.get(heap), gc); !c) return zw::Err(c.error());
      ++n;
      continue;
    }
    const Object source = Object::from_value(e.get(heap));
    auto len = operations_on_objects::length_of_array_like(agent, source, gc);
    if (!len) return zw::Err(len.error());
    if (n + *len > kMaxSafeLength) return zw::Err(type_error(agent, "Array overflow"));
    // Fast: an Array with plain elements appended to an Array result of length n, its holes (which
    // read as absent) staying holes.
    {
      const Object from = Object::from_value(e.get(heap));
      const Object to = result.get(heap);
      if (from.kind() == ValueTag::Array && to.kind() == ValueTag::Array && !(from == to)) {
        const Array src = Array::from_id(from.id()), dst = Array::from_id(to.id());
        if (array::len(heap, src) == *len && array::len(heap, dst) == n && n + *len <= array::kMaxFastAppendLength &&
            array::has_plain_elements(heap, src) && array::holes_read_as_undefined(agent, src) &&
            array::allows_fast_set(heap, dst)) {
          if (auto p = step(agent); !p) return zw::Err(p.error());
          if (auto r = array::reserve(agent, dst, static_cast<uint32_t>(*len)); !r) return zw::Err(r.error());
          // The room is there: the length first, then the elements a slice at a time.
          if (auto r = array::set_len(agent, dst, static_cast<uint32_t>(n + *len)); !r) return zw::Err(r.error());
          if (auto r = copy_slots_charged(agent, src, 0, dst, n, *len); !r) return zw::Err(r.error());
          n += *len;
          continue;
        }
      }
    }
    for (int64_t k = 0; k < *len; ++k, ++n) {
      if (auto p = step(agent); !p) return zw::Err(p.error());
      NativeScope iteration(heap);
      auto element = get_element_if_present(agent, Object::from_value(e.get(heap)), k, gc);
      if (!element) return zw::Err(element.error());
      if (!*element) continue;
      if (auto c = create_index(agent, result.get(heap), n, **element, gc); !c) return zw::Err(c.error());
    }
  }
  // 6. Set(A, "length", n, true).
  if (auto r = set_length(agent, result.get(heap), n, gc); !r) return zw::Err(r.error());
  return result.get(heap).value();
}

// Array.prototype.flat(depth).
JsResult<Value> flat(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<> depth(heap, arg(a, 0));
  // 1-2. O = ? ToObject(this value); sourceLen = ? LengthOfArrayLike(O).
  std::optional<Scoped<Object>> rooted;
  auto len = to_object_and_length(agent, this_value, rooted, gc);
  if (!len) return zw::Err(len.error());
  Scoped<Object> o = std::move(*rooted);
  // 3-4. depthNum = 1, or ToIntegerOrInfinity(depth) with negatives as 0.
  int64_t depth_num = 1;
  if (!depth.get(heap).is_undefined()) {
    auto d = type_conversion::to_integer_or_infinity(agent, depth.get(heap), gc);
    if (!d) return zw::Err(d.error());
    depth_num = std::max<int64_t>(*d, 0);
  }
  // 5. A = ? ArraySpeciesCreate(O, 0).
  auto created = array_species_create(agent, o.get(heap), 0, gc);
  if (!created) return zw::Err(created.error());
  Scoped<Object> result(heap, *created);
  // 6. ? FlattenIntoArray(A, O, sourceLen, 0, depthNum).
  if (auto r = flatten_into_array(agent, result, o.get(heap), *len, depth_num, nullptr, nullptr, gc); !r) {
    return zw::Err(r.error());
  }
  return result.get(heap).value();
}

// Array.prototype.flatMap(mapperFunction, thisArg).
JsResult<Value> flat_map(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<> mapper(heap, arg(a, 0));
  Scoped<> this_arg(heap, arg(a, 1));
  // 1-2. O = ? ToObject(this value); sourceLen = ? LengthOfArrayLike(O).
  std::optional<Scoped<Object>> rooted;
  auto len = to_object_and_length(agent, this_value, rooted, gc);
  if (!len) return zw::Err(len.error());
  Scoped<Object> o = std::move(*rooted);
  // 3. If IsCallable(mapperFunction) is false, throw a TypeError.
  if (!is_callback(mapper.get(heap))) return zw::Err(type_error(agent, "Mapper function is not callable"));
  // 4. A = ? ArraySpeciesCreate(O, 0).
  auto created = array_species_create(agent, o.get(heap), 0, gc);
  if (!created) return zw::Err(created.error());
  Scoped<Object> result(heap, *created);
  // 5. ? FlattenIntoArray(A, O, sourceLen, 0, 1, mapperFunction, thisArg).
  PreparedCallback prepared = prepare_callback_call(agent, mapper.get(heap));
  if (auto r = flatten_into_array(agent, result, o.get(heap), *len, 1, &prepared, &this_arg, gc); !r) {
    return zw::Err(r.error());
  }
  return result.get(heap).value();
}

}  // namespace vemla::array_prototype
