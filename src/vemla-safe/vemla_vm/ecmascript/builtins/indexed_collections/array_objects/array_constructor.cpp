// The Array constructor, Array.of, Array.from and Array.isArray. Arrays made for the intrinsic
// %Array% get their values straight into fresh element storage sized exactly for them; any other
// constructor goes through Construct and CreateDataPropertyOrThrow as the standard orders.

#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/array_objects/array_constructor.h"

#include <algorithm>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/array_likes.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_comparison.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_iterator_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/testing_and_comparison.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/type_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/array_objects/array_iterator_objects/array_iterator.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/array_objects/array_prototype/array_common.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/from_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla::array_constructor {

using array_prototype::arg;
using array_prototype::create_index;
using array_prototype::get_index;
using array_prototype::index_value;
using array_prototype::set_length;
using array_prototype::step;
using array_prototype::type_error;
namespace ops = operations_on_objects;
namespace iter = operations_on_iterator_objects;

namespace {

// Builds arrays for the Array constructor, Array.of and Array.from, and answers Array.isArray.
// Steps such as reading a prototype, constructing or calling a map function can run script, so
// values needed afterwards are rooted in scoped handles first and read back through them.
// Array.from takes one of two paths, by iterator or by index, which differ in how the target is
// constructed and in what a failure must clean up. Each fallible step hands its error straight to
// the caller, so a target that is partly filled is dropped and not returned.
Value array_value(Array a) { return Value::heap(ValueTag::Array, a.id()); }

// Whether `c` is the running realm's %Array%.
bool is_intrinsic_array(const Agent& agent, Value c) {
  // Compares identity with the current realm's constructor, so a subclass or another realm's Array
  // does not match and takes the general path.
  return c == Value::heap(ValueTag::BuiltinFunction, current_intrinsics(agent).array_constructor().id());
}

}  // namespace

// Array(...values).
JsResult<Value> constructor(Agent& agent, Value, std::span<const Value> a, std::optional<Object> new_target,
                            GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  // 1. An undefined NewTarget is the active function object.
  const Object nt = new_target ? *new_target : Object::from_value(agent.active_function_object());
  // 2. proto = ? GetPrototypeFromConstructor(newTarget, "%Array.prototype%"); the values are
  // rooted across it.
  ScopedCollection values = ScopedCollection::scope_values(heap, std::vector<Value>(a.begin(), a.end()));
  // Looking up the prototype can run a getter or a proxy trap, which is why the arguments are
  // rooted before this call and read again after it.
  auto proto = ordinary::get_prototype_from_constructor(agent, nt, ProtoIntrinsics::Array, gc);
  if (!proto) return zw::Err(proto.error());
  const std::vector<Value>& vs = values.entry(heap).values;
  // 3. No arguments: an empty array.
  if (vs.empty()) {
    auto r = array::array_create(agent, 0, 0, *proto);
    if (!r) return zw::Err(r.error());
    return array_value(*r);
  }
  // 4-5. One argument: a length when it is a Number, else the one element.
  if (vs.size() == 1) {
    const Value len = vs[0];
    if (len.is_number()) {
      // The length is valid if the conversion to uint32 leaves the number unchanged. For 3.5 it
      // gives 3, for -1 it gives 4294967295 and for NaN it gives 0; all three differ from the
      // input and throw a RangeError. The comparison treats -0 as equal to 0, so -0 makes an empty
      // array.
      const uint64_t int_len = type_conversion::to_uint32_number(heap, *Number::try_from(len));
      if (!testing_and_comparison::same_value_zero(heap, Value::integer(static_cast<int64_t>(int_len)), len)) {
        return zw::Err(array_prototype::range_error(agent, "Invalid array length"));
      }
      auto r = array::array_create(agent, int_len, int_len, *proto);
      if (!r) return zw::Err(r.error());
      return array_value(*r);
    }
    auto r = array::array_create(agent, 1, 1, *proto);
    if (!r) return zw::Err(r.error());
    // The array was created with length 1, so slot 0 exists. A numeric string such as "3" lands
    // here as an element and is not taken for a length.
    array::as_mut_slice(heap, *r)[0] = len;
    return array_value(*r);
  }
  // 6. Two or more: the values straight into the slots.
  auto r = array::array_create(agent, vs.size(), vs.size(), *proto);
  if (!r) return zw::Err(r.error());
  // Fetches the list again after the allocation and does not rely on vs, which is a reference into
  // the rooted entry.
  const std::vector<Value>& now = values.entry(heap).values;
  // The array was created with exactly this many slots, so the copy fits without a bounds check.
  std::copy(now.begin(), now.end(), array::as_mut_slice(heap, *r).begin());
  return array_value(*r);
}

// Array.of(...items).
JsResult<Value> of(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  // Fast: no constructor, or the running realm's %Array%.
  if (!ops::is_constructor(heap, this_value) || is_intrinsic_array(agent, this_value)) {
    auto r = array::create_from_values(agent, a);
    if (!r) return zw::Err(r.error());
    return array_value(*r);
  }
  NativeScope scope(heap);
  // Constructing and defining properties below can run script, so the items are rooted for the
  // whole loop.
  ScopedCollection items = ScopedCollection::scope_values(heap, std::vector<Value>(a.begin(), a.end()));
  const int64_t len = static_cast<int64_t>(a.size());
  // 4. A = ? Construct(C, « len »).
  const Value args[] = {index_value(len)};
  auto created = ops::construct(agent, Object::from_value(this_value), args, std::nullopt, gc);
  if (!created) return zw::Err(created.error());
  Scoped<Object> result(heap, *created);
  // 6. CreateDataPropertyOrThrow(A, k, items[k]) in order.
  for (int64_t k = 0; k < len; ++k) {
    // The target is read from its handle on each turn because the define before it may have run a
    // proxy trap.
    const Object target = result.get(heap);
    auto c = ops::create_data_property_or_throw(agent, target, array_prototype::index_key(k),
                                                items.entry(heap).values[static_cast<size_t>(k)], gc);
    if (!c) return zw::Err(c.error());
  }
  // 7. ? Set(A, "length", len, true).
  if (auto r = set_length(agent, result.get(heap), len, gc); !r) return zw::Err(r.error());
  return result.get(heap).value();
}

// Array.from(items, mapfn, thisArg).
JsResult<Value> from(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1-3. mapfn: undefined for none, else it must be callable (checked before items is read).
  const Value mapfn = arg(a, 1);
  // Undefined alone means no mapping; null is not undefined, so it reaches the callable check and
  // is rejected.
  const bool mapping = !mapfn.is_undefined();
  if (mapping && !array_prototype::is_callback(mapfn)) {
    return zw::Err(type_error(agent, "The map function of Array.from is not callable"));
  }
  NativeScope scope(heap);
  // All four values are rooted before the iterator lookup, which can already run a getter on
  // items.
  Scoped<> c(heap, this_value);
  Scoped<> items(heap, arg(a, 0));
  Scoped<> map_fn(heap, mapfn);
  Scoped<> this_arg(heap, arg(a, 2));
  // 4. usingIterator = ? GetMethod(items, @@iterator).
  auto using_iterator = ops::get_method(agent, items.get(heap), PropertyKey::from(Heap::well_known(WellKnownSymbol::Iterator)), gc);
  if (!using_iterator) return zw::Err(using_iterator.error());
  // Decided once for both paths below; when the receiver is not a constructor, the result is an
  // ordinary array.
  const bool constructs = ops::is_constructor(heap, c.get(heap));
  if (*using_iterator) {
    Scoped<Object> method(heap, **using_iterator);
    // 5.a-b. A = ? Construct(C) or ArrayCreate(0).
    Scoped<Object> result(heap, method.get(heap));
    // At this point result holds the iterator method as a placeholder; both branches replace it
    // before it is used. The constructor gets no arguments here because the number of values is
    // not known until the iterator ends.
    if (constructs) {
      auto created = ops::construct(agent, Object::from_value(c.get(heap)), {}, std::nullopt, gc);
      if (!created) return zw::Err(created.error());
      result.replace(heap, *created);
    } else {
      auto created = array_prototype::array_create_object(agent, 0);
      if (!created) return zw::Err(created.error());
      result.replace(heap, *created);
    }
    // 5.c. iteratorRecord = ? GetIteratorFromMethod(items, usingIterator).
    auto record = iter::get_iterator_from_method(agent, items.get(heap), method.get(heap), gc);
    if (!record) return zw::Err(record.error());
    if (!*record) return zw::Err(agent.throw_not_a_function());
    Scoped<Object> iterator(heap, (*record)->iterator);
    // The next method is taken once from the record and reused for every step, so script that
    // replaces the iterator's next property during the loop has no effect on it.
    Scoped<Object> next_method(heap, (*record)->next_method);
    // 5.e. The steps, one per value.
    for (int64_t k = 0;; ++k) {
      // Lets a stop request end the loop, even for an endless iterator. The error returns at once,
      // without closing the iterator, so no more script runs for it.
      if (auto p = step(agent); !p) return zw::Err(p.error());
      // Scopes the handles made in one turn to that turn, so they do not pile up over a long
      // iteration.
      NativeScope iteration(heap);
      if (k >= array_prototype::kMaxSafeLength) {
        JsError e = type_error(agent, "Maximum array size of 2**53-1 exceeded");
        return zw::Err(iter::iterator_close_with_error(agent, iterator.get(heap), e, gc));
      }
      auto next = array_iterator::step_value(agent, {iterator.get(heap), next_method.get(heap)}, gc);
      // An error from the iterator itself returns without closing it; failures of the mapping or
      // the define further down do close it.
      if (!next) return zw::Err(next.error());
      // An empty inner value means the iterator is done. By then k equals the number of values
      // stored: after indices 0, 1 and 2, the fourth step arrives with k = 3 and sets the length
      // to 3.
      if (!*next) {
        if (auto r = set_length(agent, result.get(heap), k, gc); !r) return zw::Err(r.error());
        return result.get(heap).value();
      }
      Scoped<> value(heap, **next);
      if (mapping) {
        // The callback receives the value and the index, without the source as a third argument as
        // Array.prototype.map would pass.
        const Value args[] = {value.get(heap), index_value(k)};
        auto mapped = ops::call_function(agent, Object::from_value(map_fn.get(heap)), this_arg.get(heap), args, gc);
        // The iterator is still open when the callback throws, so it is closed before the error
        // goes back.
        if (!mapped) return zw::Err(iter::iterator_close_with_error(agent, iterator.get(heap), mapped.error(), gc));
        // The mapped value takes over the same handle, so the define below needs no separate case
        // for mapping.
        value.replace(heap, *mapped);
      }
      if (auto d = create_index(agent, result.get(heap), k, value.get(heap), gc); !d) {
        return zw::Err(iter::iterator_close_with_error(agent, iterator.get(heap), d.error(), gc));
      }
    }
  }
  // 7-8. Array-like: arrayLike = ! ToObject(items); len = ? LengthOfArrayLike(arrayLike).
  auto array_like = type_conversion::to_object(agent, items.get(heap));
  if (!array_like) return zw::Err(array_like.error());
  Scoped<Object> source(heap, *array_like);
  // The length is read once, before the target exists. It fixes the loop bound and the final
  // length, so a callback that grows or shrinks the source changes neither.
  auto len = ops::length_of_array_like(agent, *array_like, gc);
  if (!len) return zw::Err(len.error());
  // 9-10. A = ? Construct(C, « len ») or ? ArrayCreate(len).
  Scoped<Object> result(heap, source.get(heap));
  // The result handle starts out holding the source as a placeholder and is replaced in both
  // branches. Writing through it earlier would change the caller's own object.
  if (constructs) {
    const Value args[] = {index_value(*len)};
    auto created = ops::construct(agent, Object::from_value(c.get(heap)), args, std::nullopt, gc);
    if (!created) return zw::Err(created.error());
    result.replace(heap, *created);
  } else {
    auto created = array_prototype::array_create_object(agent, *len);
    if (!created) return zw::Err(created.error());
    result.replace(heap, *created);
  }
  // 11-12. Each element, mapped when asked.
  for (int64_t k = 0; k < *len; ++k) {
    if (auto p = step(agent); !p) return zw::Err(p.error());
    NativeScope iteration(heap);
    // A missing index reads as undefined and is still defined on the target, so
    // Array.from({length: 2}) has two undefined elements and no holes.
    auto v = get_index(agent, source.get(heap), k, gc);
    if (!v) return zw::Err(v.error());
    Scoped<> value(heap, *v);
    if (mapping) {
      const Value args[] = {*v, index_value(k)};
      auto mapped = ops::call_function(agent, Object::from_value(map_fn.get(heap)), this_arg.get(heap), args, gc);
      // There is no iterator to close on this path, so errors return directly.
      if (!mapped) return zw::Err(mapped.error());
      value.replace(heap, *mapped);
    }
    if (auto d = create_index(agent, result.get(heap), k, value.get(heap), gc); !d) return zw::Err(d.error());
  }
  // 13. ? Set(A, "length", len, true).
  if (auto r = set_length(agent, result.get(heap), *len, gc); !r) return zw::Err(r.error());
  return result.get(heap).value();
}

// Array.isArray(arg).
JsResult<Value> is_array(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope&) {
  auto r = testing_and_comparison::is_array(agent, arg(a, 0));
  // The check can fail and not just answer false: a revoked proxy throws a TypeError.
  if (!r) return zw::Err(r.error());
  return Value::boolean(*r);
}

}  // namespace vemla::array_constructor
