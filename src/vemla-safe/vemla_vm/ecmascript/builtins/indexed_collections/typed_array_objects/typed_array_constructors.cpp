// The eleven typed array constructors (ECMAScript 23.2.5) and %TypedArray% with from and of
// (23.2.1, 23.2.2).
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/typed_array_objects/typed_array_objects.h"

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/array_likes.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_iterator_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/array/array.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/array_buffer/array_buffer.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/array_objects/array_iterator_objects/array_iterator.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/array_objects/array_prototype/array_common.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/typed_array_objects/typed_array_abstract_operations.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/typed_array_objects/typed_array_prototype_support.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/from_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_slots.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla::typed_array_objects {

namespace {

PropertyKey element_key(uint64_t k) { return PropertyKey::from_raw(Value::integer(static_cast<int64_t>(k)).raw()); }

// ToIndex with the constructors' message.
JsResult<uint64_t> to_index(Agent& agent, Value v, GcScope& gc) {
  if (v.tag() == ValueTag::Integer && v.integer_value() >= 0) return static_cast<uint64_t>(v.integer_value());
  auto n = type_conversion::to_index(agent, v, gc);
  if (!n) return zw::Err(n.error());
  return static_cast<uint64_t>(*n);
}

// Converts `value` for the kind of `o` and stores it at `k` (Set(O, k, value, true) on a typed
// array the caller made: TypedArraySetElement).
JsResult<void> set_element(Agent& agent, const Scoped<Object>& o, uint64_t k, Value value, GcScope& gc) {
  Heap& heap = agent.heap();
  auto v = typed_array::to_element_value(agent, o.get(heap).kind(), value, gc);
  if (!v) return zw::Err(v.error());
  typed_array::store_element(heap, o.get(heap), static_cast<int64_t>(k), *v);
  return zw::Ok();
}

// InitializeTypedArrayFromTypedArray(O, srcArray), making O.
JsResult<Object> from_typed_array(Agent& agent, ValueTag kind, std::optional<Object> proto, Object source) {
  Heap& heap = agent.heap();
  // 1-7. The source's view now; out of bounds is an error.
  const typed_array::View view = typed_array::see_view(heap, source);
  if (view.out_of_bounds) return zw::Err(type_error(agent, kOutOfBounds));
  // 8-10. The content types agree, before anything is allocated.
  if (typed_array::is_big_int_kind(kind) != typed_array::is_big_int_kind(source.kind())) {
    return zw::Err(type_error(agent, "bigint elements are incompatible with number elements"));
  }
  // 11-12. A new buffer, then the elements.
  auto o = allocate_typed_array(agent, kind, proto, view.length);
  if (!o) return o;
  copy_elements(heap, *o, 0, source, 0, view.length);
  return o;
}

// InitializeTypedArrayFromArrayBuffer(O, buffer, byteOffset, length), making O.
JsResult<Object> from_array_buffer(Agent& agent, ValueTag kind, const Scoped<>& proto, const Scoped<>& buffer_value,
                                   Value byte_offset, Value length_value, GcScope& gc) {
  Heap& heap = agent.heap();
  const uint64_t size = typed_array::element_size(kind);
  NativeScope scope(heap);
  Scoped<> length_arg(heap, length_value);
  // 1. offset = ? ToIndex(byteOffset).
  auto offset = to_index(agent, byte_offset, gc);
  if (!offset) return zw::Err(offset.error());
  // 2. A multiple of the element size.
  if (*offset % size != 0) return zw::Err(range_error(agent, "offset is not a multiple of the element size"));
  // 4. newLength = ? ToIndex(length) when given.
  std::optional<uint64_t> new_length;
  if (!length_arg.get(heap).is_undefined()) {
    auto n = to_index(agent, length_arg.get(heap), gc);
    if (!n) return zw::Err(n.error());
    new_length = *n;
  }
  // 5. The buffer, detached by now or not.
  const ArrayBuffer buffer = ArrayBuffer::from_id(buffer_value.get(heap).heap_id());
  const ArrayBufferHeapData& b = records::array_buffer(heap, buffer);
  if (b.is_detached()) return zw::Err(type_error(agent, "attempting to access detached ArrayBuffer"));
  const uint64_t buffer_length = b.byte_length();
  std::optional<uint64_t> element_length;
  if (!new_length && b.is_resizable()) {
    // 7. Length-tracking over a resizable buffer.
    if (*offset > buffer_length) return zw::Err(range_error(agent, "offset is outside the bounds of the buffer"));
  } else if (!new_length) {
    // 8.a. The rest of a fixed-length buffer.
    if (buffer_length % size != 0) return zw::Err(range_error(agent, "buffer length is not a multiple of the element size"));
    if (*offset > buffer_length) return zw::Err(range_error(agent, "new byte length is negative"));
    element_length = (buffer_length - *offset) / size;
  } else {
    // 8.b. A given length inside the buffer.
    if (*new_length > (uint64_t{1} << 53) || *offset + *new_length * size > buffer_length) {
      return zw::Err(range_error(agent, "offset is outside the bounds of the buffer"));
    }
    element_length = *new_length;
  }
  Object o = typed_array::create(agent, kind, buffer, *offset, element_length);
  if (!proto.get(heap).is_undefined()) {
    if (auto set = internal_set_prototype(agent, o, Object::from_value(proto.get(heap))); !set) return zw::Err(set.error());
  }
  return o;
}

// InitializeTypedArrayFromList over a rooted list of values, making O.
JsResult<Object> from_list(Agent& agent, ValueTag kind, std::optional<Object> proto, ScopedCollection& values,
                           GcScope& gc) {
  Heap& heap = agent.heap();
  const uint64_t len = values.len(heap);
  auto made = allocate_typed_array(agent, kind, proto, len);
  if (!made) return made;
  NativeScope scope(heap);
  Scoped<Object> o(heap, *made);
  for (uint64_t k = 0; k < len; ++k) {
    if (auto c = agent.charge(1); !c) return zw::Err(c.error());
    if (auto s = set_element(agent, o, k, values.entry(heap).values[k], gc); !s) return zw::Err(s.error());
  }
  return o.get(heap);
}

// InitializeTypedArrayFromArrayLike(O, arrayLike), making O.
JsResult<Object> from_array_like(Agent& agent, ValueTag kind, std::optional<Object> proto, const Scoped<Object>& source,
                                 GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<> rooted_proto(heap, proto ? proto->value() : Value::undefined());
  // 1. len = ? LengthOfArrayLike(arrayLike).
  auto len = operations_on_objects::length_of_array_like(agent, source.get(heap), gc);
  if (!len) return zw::Err(len.error());
  std::optional<Object> p;
  if (!rooted_proto.get(heap).is_undefined()) p = Object::from_value(rooted_proto.get(heap));
  // 2. AllocateTypedArrayBuffer(O, len).
  auto made = allocate_typed_array(agent, kind, p, static_cast<uint64_t>(*len));
  if (!made) return made;
  Scoped<Object> o(heap, *made);
  // 3-4. Each element through Get and Set.
  for (uint64_t k = 0; k < static_cast<uint64_t>(*len); ++k) {
    if (auto c = agent.charge(1); !c) return zw::Err(c.error());
    auto v = operations_on_objects::get(agent, source.get(heap), element_key(k), gc);
    if (!v) return zw::Err(v.error());
    if (auto s = set_element(agent, o, k, *v, gc); !s) return zw::Err(s.error());
  }
  return o.get(heap);
}

// An Array whose iteration cannot be observed (the intrinsic values method, the intact
// %ArrayIteratorPrototype%.next, no hole, no accessor element) and whose elements convert
// without script (Numbers, or BigInts for a BigInt kind): the typed array in one pass, which
// is what iterating it into a list and storing the list would give. None otherwise.
std::optional<JsResult<Object>> from_plain_array(Agent& agent, ValueTag kind, std::optional<Object> proto, Value source,
                                                 Object method) {
  Heap& heap = agent.heap();
  const std::optional<Array> a = array_prototype::as_array(source);
  if (!a) return std::nullopt;
  const BuiltinFunction values = current_intrinsics(agent).array_prototype_values();
  if (method != Object::make(ValueTag::BuiltinFunction, values.id())) return std::nullopt;
  if (!array_iterator::array_iterator_prototype_is_intact(agent) || !array_prototype::dense_plain(heap, *a)) {
    return std::nullopt;
  }
  const bool big_int = typed_array::is_big_int_kind(kind);
  const std::span<const Value> elements = array::as_slice(heap, *a);
  for (Value v : elements) {
    if (big_int ? !v.is_bigint() : !v.is_number()) return std::nullopt;
  }
  // The poll countdown pays one unit per element, as the list loop would.
  if (auto c = agent.charge(static_cast<uint32_t>(std::min<size_t>(elements.size(), UINT32_MAX))); !c) {
    return JsResult<Object>(zw::Err(c.error()));
  }
  const size_t len = elements.size();
  auto made = allocate_typed_array(agent, kind, proto, len);
  if (!made) return made;
  const std::span<const Value> now = array::as_slice(heap, *a);
  typed_array::store_elements(heap, *made, now.first(len));
  return made;
}

// The values of an iterable through its iterator method, as a rooted list.
JsResult<ScopedCollection> iterable_values(Agent& agent, Value source, Object method, GcScope& gc) {
  auto record = operations_on_iterator_objects::get_iterator_from_method(agent, source, method, gc);
  if (!record) return zw::Err(record.error());
  if (!*record) return zw::Err(type_error(agent, "not a function"));
  return operations_on_iterator_objects::iterator_to_list(agent, **record, gc);
}

// TypedArray ( ...args ) for one kind (ECMAScript 23.2.5.1).
JsResult<Value> construct_kind(Agent& agent, ValueTag kind, std::span<const Value> a, std::optional<Object> new_target,
                               GcScope& gc) {
  Heap& heap = agent.heap();
  // 1. NewTarget undefined: a TypeError.
  if (!new_target) return zw::Err(type_error(agent, "calling a builtin TypedArray constructor without new is forbidden"));
  const ProtoIntrinsics proto_kind = typed_array::info(kind).proto;
  NativeScope scope(heap);
  Scoped<> first(heap, arg(a, 0));
  Scoped<> second(heap, arg(a, 1));
  Scoped<> third(heap, arg(a, 2));
  Scoped<> target(heap, new_target->value());
  // 6. No object argument: elementLength = ? ToIndex(firstArgument), then AllocateTypedArray.
  if (!first.get(heap).is_object()) {
    auto len = to_index(agent, first.get(heap), gc);
    if (!len) return zw::Err(len.error());
    auto proto = ordinary::get_prototype_from_constructor(agent, Object::from_value(target.get(heap)), proto_kind, gc);
    if (!proto) return zw::Err(proto.error());
    Scoped<> rooted_proto(heap, *proto ? (*proto)->value() : Value::undefined());
    std::optional<Object> p;
    if (!rooted_proto.get(heap).is_undefined()) p = Object::from_value(rooted_proto.get(heap));
    auto o = allocate_typed_array(agent, kind, p, *len);
    if (!o) return zw::Err(o.error());
    return o->value();
  }
  // 4.a. O = ? AllocateTypedArray(...): the prototype is read before the argument is looked at.
  auto proto = ordinary::get_prototype_from_constructor(agent, Object::from_value(target.get(heap)), proto_kind, gc);
  if (!proto) return zw::Err(proto.error());
  Scoped<> rooted_proto(heap, *proto ? (*proto)->value() : Value::undefined());
  auto proto_now = [&]() -> std::optional<Object> {
    if (rooted_proto.get(heap).is_undefined()) return std::nullopt;
    return Object::from_value(rooted_proto.get(heap));
  };
  auto build = [&]() -> JsResult<Object> {
    const Value source = first.get(heap);
    // 4.b. From a typed array.
    if (typed_array::is_typed_array(source)) return from_typed_array(agent, kind, proto_now(), Object::from_value(source));
    // 4.c. A view of a buffer.
    if (source.tag() == ValueTag::ArrayBuffer) {
      return from_array_buffer(agent, kind, rooted_proto, first, second.get(heap), third.get(heap), gc);
    }
    // 4.d. An iterable, else an array-like.
    auto method = operations_on_objects::get_method(agent, source, PropertyKey::from(Heap::well_known(WellKnownSymbol::Iterator)), gc);
    if (!method) return zw::Err(method.error());
    if (*method) {
      if (auto fast = from_plain_array(agent, kind, proto_now(), first.get(heap), **method)) return std::move(*fast);
      auto values = iterable_values(agent, first.get(heap), **method, gc);
      if (!values) return zw::Err(values.error());
      return from_list(agent, kind, proto_now(), *values, gc);
    }
    Scoped<Object> array_like(heap, Object::from_value(first.get(heap)));
    return from_array_like(agent, kind, proto_now(), array_like, gc);
  };
  auto made = build();
  if (!made) return zw::Err(made.error());
  return made->value();
}

}  // namespace

#define VEMLA_TA_CONSTRUCTOR_ENTRY(K, T, B)                                                                  \
  JsResult<Value> construct_##K(Agent& agent, Value, std::span<const Value> a, std::optional<Object> new_target, \
                                GcScope& gc) {                                                                \
    return construct_kind(agent, ValueTag::K, a, new_target, gc);                                            \
  }
VEMLA_TYPED_ARRAY_KINDS(VEMLA_TA_CONSTRUCTOR_ENTRY)
#undef VEMLA_TA_CONSTRUCTOR_ENTRY

// %TypedArray% ( ) (ECMAScript 23.2.1.1).
JsResult<Value> intrinsic_constructor_entry(Agent& agent, Value, std::span<const Value>, std::optional<Object>, GcScope&) {
  return zw::Err(type_error(agent, "Abstract class TypedArray not directly constructable"));
}

// %TypedArray%.from ( source [ , mapfn [ , thisArg ] ] ) (ECMAScript 23.2.2.1).
JsResult<Value> from(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1-2. C must be a constructor.
  if (!operations_on_objects::is_constructor(heap, this_value)) return zw::Err(type_error(agent, "Not a constructor"));
  // 3-4. A mapping function, when given, must be callable.
  const bool mapping = !arg(a, 1).is_undefined();
  if (mapping && !arg(a, 1).is_function()) {
    return zw::Err(type_error(agent, "The map function of Array.from is not callable"));
  }
  NativeScope scope(heap);
  Scoped<> c(heap, this_value);
  Scoped<> source(heap, arg(a, 0));
  Scoped<> mapfn(heap, arg(a, 1));
  Scoped<> this_arg(heap, arg(a, 2));
  auto mapped = [&](Value v, uint64_t k) -> JsResult<Value> {
    if (!mapping) return v;
    const Value args[] = {v, Value::integer(static_cast<int64_t>(k))};
    return operations_on_objects::call_function(agent, Object::from_value(mapfn.get(heap)), this_arg.get(heap), args, gc);
  };
  // 5. usingIterator = ? GetMethod(source, %Symbol.iterator%).
  auto method = operations_on_objects::get_method(agent, source.get(heap), PropertyKey::from(Heap::well_known(WellKnownSymbol::Iterator)), gc);
  if (!method) return zw::Err(method.error());
  if (*method) {
    // 6. From the values of the iterator, all read before the target exists.
    auto values = iterable_values(agent, source.get(heap), **method, gc);
    if (!values) return zw::Err(values.error());
    const uint64_t len = values->len(heap);
    const Value len_arg = Value::integer(static_cast<int64_t>(len));
    auto target = create_from_constructor(agent, Object::from_value(c.get(heap)), {&len_arg, 1}, gc);
    if (!target) return zw::Err(target.error());
    Scoped<Object> t(heap, *target);
    for (uint64_t k = 0; k < len; ++k) {
      if (auto ch = agent.charge(1); !ch) return zw::Err(ch.error());
      auto v = mapped(values->entry(heap).values[k], k);
      if (!v) return zw::Err(v.error());
      if (auto s = operations_on_objects::set(agent, t.get(heap), element_key(k), *v, true, gc); !s) return zw::Err(s.error());
    }
    return t.get(heap).value();
  }
  // 7-12. An array-like: its length first, then the target, then each element.
  auto object = type_conversion::to_object(agent, source.get(heap));
  if (!object) return zw::Err(object.error());
  Scoped<Object> array_like(heap, *object);
  auto len = operations_on_objects::length_of_array_like(agent, array_like.get(heap), gc);
  if (!len) return zw::Err(len.error());
  const Value len_arg = Value::integer(*len);
  auto target = create_from_constructor(agent, Object::from_value(c.get(heap)), {&len_arg, 1}, gc);
  if (!target) return zw::Err(target.error());
  Scoped<Object> t(heap, *target);
  for (int64_t k = 0; k < *len; ++k) {
    if (auto ch = agent.charge(1); !ch) return zw::Err(ch.error());
    auto v = operations_on_objects::get(agent, array_like.get(heap), element_key(static_cast<uint64_t>(k)), gc);
    if (!v) return zw::Err(v.error());
    auto m = mapped(*v, static_cast<uint64_t>(k));
    if (!m) return zw::Err(m.error());
    if (auto s = operations_on_objects::set(agent, t.get(heap), element_key(static_cast<uint64_t>(k)), *m, true, gc); !s) {
      return zw::Err(s.error());
    }
  }
  return t.get(heap).value();
}

// %TypedArray%.of ( ...items ) (ECMAScript 23.2.2.2).
JsResult<Value> of(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1-4. len, C; C must be a constructor.
  if (!operations_on_objects::is_constructor(heap, this_value)) return zw::Err(type_error(agent, "Not a constructor"));
  NativeScope scope(heap);
  ScopedCollection items = ScopedCollection::scope_values(heap, std::vector<Value>(a.begin(), a.end()));
  const Value len_arg = Value::integer(static_cast<int64_t>(a.size()));
  // 5. newObj = ? TypedArrayCreateFromConstructor(C, « len »).
  auto target = create_from_constructor(agent, Object::from_value(this_value), {&len_arg, 1}, gc);
  if (!target) return zw::Err(target.error());
  Scoped<Object> t(heap, *target);
  // 6-7. Set each item.
  for (uint64_t k = 0; k < items.len(heap); ++k) {
    if (auto ch = agent.charge(1); !ch) return zw::Err(ch.error());
    if (auto s = operations_on_objects::set(agent, t.get(heap), element_key(k), items.entry(heap).values[k], true, gc); !s) {
      return zw::Err(s.error());
    }
  }
  return t.get(heap).value();
}

}  // namespace vemla::typed_array_objects
