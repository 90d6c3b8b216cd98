// Array iterators: creation, the step core and %ArrayIteratorPrototype%.next.
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/array_objects/array_iterator_objects/array_iterator.h"

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/array_likes.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_iterator_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/array_objects/array_prototype/array_common.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/typed_array/typed_array.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"
#include "vemla-safe/vemla_vm/heap/kind_records_create.h"

namespace vemla::array_iterator {

namespace {

// The record is looked up by the iterator's id on each call. The reference points into the heap's
// list of records, so don't hold it across anything that may run script or create another
// iterator; fetch it again instead, as next_direct does after reading the length.
ArrayIteratorRecord& record(Heap& heap, ArrayIterator it) {
  auto& v = heap.kinds().array_iterators;
  return v[heap.record_index(it, v.size(), "ArrayIterator")];
}

}  // namespace

ArrayIterator create(Heap& heap, Object array, IterationKind kind, int64_t next_index) {
  ArrayIteratorRecord r;
  // Stored as a Value rather than an Object so that an empty Value can later mark exhaustion.
  r.array = array.value();
  r.next_index = next_index;
  r.kind = static_cast<uint8_t>(kind);
  return records::create_array_iterator(heap, r);
}

// %ArrayIteratorPrototype%.next's steps over the record (CreateArrayIterator's closure).
JsResult<std::optional<Value>> next_direct(Agent& agent, ArrayIterator it, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1. An exhausted iterator answers done.
  const Value target = record(heap, it).array;
  // Returning before the length read means a finished iterator runs no script and cannot raise the
  // out-of-bounds error, whatever has since happened to its former target.
  if (!target.is_some()) return std::optional<Value>();
  const Object o = Object::from_value(target);
  // 2. The length, read anew: an Array's own, else LengthOfArrayLike (which may run script).
  int64_t len = 0;
  NativeScope scope(heap);
  // Reading the length may run script, so the iterator is held through a scoped handle and its id
  // is taken from there afterwards. Past this point use self, not it.
  Scoped<> iterator(heap, Value::heap(ValueTag::ArrayIterator, it.id()));
  if (o.kind() == ValueTag::Array) {
    len = array::len(heap, Array::from_id(o.id()));
  } else if (typed_array::is_typed_array(o)) {
    // A typed array: its view now, which must be in bounds.
    const typed_array::View view = typed_array::see_view(heap, o);
    // The index has not moved yet and the target is still set, so a later step checks the view
    // again.
    if (view.out_of_bounds) return zw::Err(array_prototype::type_error(agent, "TypedArray out of bounds"));
    len = static_cast<int64_t>(view.length);
  } else {
    auto l = operations_on_objects::length_of_array_like(agent, o, gc);
    if (!l) return zw::Err(l.error());
    len = *l;
  }
  const ArrayIterator self = ArrayIterator::from_id(iterator.get(heap).heap_id());
  // Fetched only now because a length getter may have called next on this same iterator, moving
  // its index or exhausting it. That is why the target is tested a second time below.
  ArrayIteratorRecord& r = record(heap, self);
  // 3. Past the end: exhausted for good.
  if (!r.array.is_some() || r.next_index >= len) {
    // For [1], the first step sees 0 < 1 and moves the index to 1; the second sees 1 >= 1 and
    // clears the target. A later push makes the length 2, but the cleared target still answers
    // done.
    r.array = Value();
    return std::optional<Value>();
  }
  // 4. Advance first, then answer for the old index.
  const int64_t k = r.next_index++;
  // Copied out before the element read, which may run script; r is not used after that read.
  const auto kind = static_cast<IterationKind>(r.kind);
  // Keys never touch the element, so a hole still yields its index and no getter runs.
  if (kind == IterationKind::Keys) return std::optional<Value>(Value::integer(k));
  auto v = array_prototype::get_index(agent, Object::from_value(r.array), k, gc);
  if (!v) return zw::Err(v.error());
  if (kind == IterationKind::Values) return std::optional<Value>(*v);
  const Value pair[] = {Value::integer(k), *v};
  auto entry = operations_on_objects::create_array_from_list(agent, pair);
  if (!entry) return zw::Err(entry.error());
  return std::optional<Value>(Value::heap(ValueTag::Array, entry->id()));
}

// The comparison uses the next method captured in the iterator record, not the prototype's current
// property, so replacing the property in mid-loop does not change the path taken.
JsResult<std::optional<Value>> step_value(Agent& agent, operations_on_iterator_objects::IteratorRecord record,
                                          GcScope& gc) {
  // The running realm's next: errors are made in the realm the call would have switched to.
  if (record.iterator.kind() == ValueTag::ArrayIterator &&
      record.next_method.value() ==
          Value::heap(ValueTag::BuiltinFunction, current_intrinsics(agent).array_iterator_prototype_next().id())) {
    return next_direct(agent, ArrayIterator::from_id(record.iterator.id()), gc);
  }
  return operations_on_iterator_objects::iterator_step_value(agent, record, gc);
}

bool array_iterator_prototype_is_intact(Agent& agent) {
  const Intrinsics in = current_intrinsics(agent);
  const Object proto = Object::ordinary(in.array_iterator_prototype());
  auto d = try_get_own_property(agent, proto, PropertyKey::from_static_str(agent.heap(), "next"));
  // A failed lookup, a missing property and an accessor, which has no value, all count as not
  // intact.
  if (!d || !*d || !(*d)->value) return false;
  return *(*d)->value == Value::heap(ValueTag::BuiltinFunction, in.array_iterator_prototype_next().id());
}

}  // namespace vemla::array_iterator

namespace vemla::array_prototype {

namespace {

// The length is not read here, only at each step, so any object is accepted: keys called on
// {length: 2} yields 0 and then 1.
JsResult<Value> create_iterator(Agent& agent, Value this_value, array_iterator::IterationKind kind) {
  // No ToObject here: a primitive this value is refused.
  if (!this_value.is_object()) return zw::Err(type_error(agent, "Expected this to be an object"));
  ArrayIterator it = array_iterator::create(agent.heap(), Object::from_value(this_value), kind);
  return Value::heap(ValueTag::ArrayIterator, it.id());
}

}  // namespace

JsResult<Value> keys(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  return create_iterator(agent, this_value, array_iterator::IterationKind::Keys);
}
JsResult<Value> values(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  return create_iterator(agent, this_value, array_iterator::IterationKind::Values);
}
JsResult<Value> entries(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  return create_iterator(agent, this_value, array_iterator::IterationKind::Entries);
}

}  // namespace vemla::array_prototype

namespace vemla::array_iterator_prototype {

// %ArrayIteratorPrototype%.next().
JsResult<Value> next(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope& gc) {
  if (this_value.tag() != ValueTag::ArrayIterator) {
    return zw::Err(array_prototype::type_error(agent, "ArrayIterator expected"));
  }
  auto r = array_iterator::next_direct(agent, ArrayIterator::from_id(this_value.heap_id()), gc);
  if (!r) return zw::Err(r.error());
  // An empty optional means done, while a present one may itself hold undefined: values over [1, ,
  // 3] gives undefined with done false at index 1.
  auto result = *r ? operations_on_iterator_objects::create_iter_result_object(agent, **r, false)
                   : operations_on_iterator_objects::create_iter_result_object(agent, Value::undefined(), true);
  if (!result) return zw::Err(result.error());
  return result->value();
}

}  // namespace vemla::array_iterator_prototype
