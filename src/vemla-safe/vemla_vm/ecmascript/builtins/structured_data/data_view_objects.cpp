// DataView ( buffer [ , byteOffset [ , byteLength ] ] ) and DataView.prototype (ECMAScript 25.3).
#include "vemla-safe/vemla_vm/ecmascript/builtins/structured_data/data_view_objects.h"

#include <bit>
#include <cstring>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/type_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/array_buffer/array_buffer.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/structured_data/builtin_support.h"
#include "vemla-safe/vemla_vm/ecmascript/types/bigint.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/from_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla::data_view_objects {

namespace {

using structured_data::arg;
using structured_data::range_error;
using structured_data::type_error;

uint64_t sat_add(uint64_t a, uint64_t b) { return a + b < a ? UINT64_MAX : a + b; }

constexpr uint64_t kDetached = UINT64_MAX;

// The view's fields and one snapshot of its buffer: the byte length (kDetached: detached) and
// the block, good until anything runs script, collects or resizes.
struct ViewRecord {
  ArrayBuffer buffer;
  uint64_t offset;
  std::optional<uint64_t> length;  // none: length-tracking
  uint64_t buffer_length;
  uint8_t* block;
};

ViewRecord view_record(Heap& heap, DataView view) {
  KindRecords& k = heap.kinds();
  const DataViewRecord& r = k.data_views[heap.record_index(view, k.data_views.size(), "DataView")];
  const ArrayBuffer buffer = ArrayBuffer::from_id(r.buffer);
  ArrayBufferHeapData& b = k.array_buffers[heap.record_index(buffer, k.array_buffers.size(), "ArrayBuffer")];
  // The offset and a fixed length are the record's own words unless they are too large for it
  // (then the side tables hold them); every get and set reads them, so the record is read once.
  const uint64_t offset = r.byte_offset != kOffsetInTable ? r.byte_offset : records::view_byte_offset(heap, view);
  std::optional<uint64_t> length;
  if (r.byte_length == kLengthInTable) {
    length = records::view_byte_length(heap, view);
  } else if (r.byte_length != kLengthTracking) {
    length = r.byte_length;
  }
  const bool detached = b.is_detached();
  return {buffer, offset, length, detached ? kDetached : b.byte_length(), detached ? nullptr : b.block.data()};
}

// IsViewOutOfBounds.
bool out_of_bounds(const ViewRecord& v) {
  if (v.buffer_length == kDetached) return true;
  if (v.offset > v.buffer_length) return true;
  return v.length && sat_add(v.offset, *v.length) > v.buffer_length;
}

// GetViewByteLength (the view is in bounds).
uint64_t view_byte_length(const ViewRecord& v) { return v.length ? *v.length : v.buffer_length - v.offset; }

JsResult<DataView> require_data_view(Agent& agent, Value v) {
  if (v.tag() != ValueTag::DataView) return zw::Err(type_error(agent, "Expected this to be DataView"));
  return DataView::from_id(v.heap_id());
}

// ToIndex(requestIndex): an inline integer in place, other primitives without running script,
// an object on the rooted slow path (the caller reads its values back afterwards).
JsResult<uint64_t> request_index(Agent& agent, Value v, GcScope& gc) {
  if (v.tag() == ValueTag::Integer) {
    if (v.integer_value() < 0) return zw::Err(agent.throw_index_out_of_range());
    return static_cast<uint64_t>(v.integer_value());
  }
  auto n = v.is_object() ? type_conversion::to_index(agent, v, gc) : type_conversion::to_index_primitive(agent, v);
  if (!n) return zw::Err(n.error());
  return static_cast<uint64_t>(*n);
}

// The element types: their size, how a Number or BigInt becomes bytes and back.
struct Int8 { using Raw = uint8_t; static constexpr bool kBigInt = false; };
struct Uint8 { using Raw = uint8_t; static constexpr bool kBigInt = false; };
struct Int16 { using Raw = uint16_t; static constexpr bool kBigInt = false; };
struct Uint16 { using Raw = uint16_t; static constexpr bool kBigInt = false; };
struct Int32 { using Raw = uint32_t; static constexpr bool kBigInt = false; };
struct Uint32 { using Raw = uint32_t; static constexpr bool kBigInt = false; };
struct Float32 { using Raw = uint32_t; static constexpr bool kBigInt = false; };
struct Float64 { using Raw = uint64_t; static constexpr bool kBigInt = false; };
struct BigInt64 { using Raw = uint64_t; static constexpr bool kBigInt = true; };
struct BigUint64 { using Raw = uint64_t; static constexpr bool kBigInt = true; };

template <typename R>
R byte_swap(R r) {
  if constexpr (sizeof(R) == 1) return r;
  else if constexpr (sizeof(R) == 2) return __builtin_bswap16(r);
  else if constexpr (sizeof(R) == 4) return __builtin_bswap32(r);
  else return __builtin_bswap64(r);
}

template <typename T>
Value to_value(Heap& heap, typename T::Raw r) {
  if constexpr (std::is_same_v<T, Int8>) return Value::integer(static_cast<int8_t>(r));
  else if constexpr (std::is_same_v<T, Int16>) return Value::integer(static_cast<int16_t>(r));
  else if constexpr (std::is_same_v<T, Int32>) return Value::integer(static_cast<int32_t>(r));
  else if constexpr (std::is_same_v<T, Uint8> || std::is_same_v<T, Uint16> || std::is_same_v<T, Uint32>) {
    return Value::integer(static_cast<int64_t>(r));
  } else if constexpr (std::is_same_v<T, Float32>) {
    const float f = std::bit_cast<float>(r);
    if (f != f) return Value::nan();
    return Number::from_f64(heap, static_cast<double>(f)).value();
  } else if constexpr (std::is_same_v<T, Float64>) {
    return Number::from_f64(heap, std::bit_cast<double>(r)).value();
  } else if constexpr (std::is_same_v<T, BigInt64>) {
    return BigInt::from_i64(heap, static_cast<int64_t>(r)).value();
  } else {
    return BigInt::from_i128(heap, static_cast<__int128>(r)).value();
  }
}

// The element's bytes of a converted Number (or BigInt).
template <typename T>
typename T::Raw from_value(const Heap& heap, Value v) {
  if constexpr (T::kBigInt) {
    return BigInt::try_from(v)->low_64_bits(heap);
  } else if constexpr (std::is_same_v<T, Float64>) {
    return std::bit_cast<uint64_t>(Number::try_from(v)->into_f64(heap));
  } else if constexpr (std::is_same_v<T, Float32>) {
    const double x = Number::try_from(v)->into_f64(heap);
    if (x != x) return 0x7FC00000u;
    return std::bit_cast<uint32_t>(static_cast<float>(x));
  } else {
    return static_cast<typename T::Raw>(type_conversion::to_uint32_number(heap, *Number::try_from(v)));
  }
}

// The view checked against its buffer now: the bytes of the element of `size` bytes at `index`
// in the buffer's block, or the bounds errors.
JsResult<uint8_t*> element_at(Agent& agent, DataView view, uint64_t index, uint64_t size) {
  const ViewRecord v = view_record(agent.heap(), view);
  if (out_of_bounds(v)) return zw::Err(type_error(agent, "DataView is out of bounds"));
  if (sat_add(index, size) > view_byte_length(v)) return zw::Err(range_error(agent, "Index out of bounds"));
  return v.block + index + v.offset;
}

// GetViewValue(view, requestIndex, isLittleEndian, type). An inline integer or another
// primitive index converts in place; only an object index roots the view across its valueOf.
template <typename T>
JsResult<Value> get_view_value(Agent& agent, Value this_value, std::span<const Value> a, GcScope& gc) {
  Heap& heap = agent.heap();
  using Raw = typename T::Raw;
  // 1-2. RequireInternalSlot(view, [[DataView]]).
  auto view = require_data_view(agent, this_value);
  if (!view) return zw::Err(view.error());
  // 3. Let getIndex be ? ToIndex(requestIndex).
  DataView v = *view;
  uint64_t index;
  if (!arg(a, 0).is_object()) {
    auto i = request_index(agent, arg(a, 0), gc);
    if (!i) return zw::Err(i.error());
    index = *i;
  } else {
    NativeScope scope(heap);
    Scoped<> rooted(heap, this_value);
    auto i = request_index(agent, arg(a, 0), gc);
    if (!i) return zw::Err(i.error());
    index = *i;
    v = DataView::from_id(rooted.get(heap).heap_id());
  }
  // 4. isLittleEndian = ToBoolean(isLittleEndian) (no side effects: the arguments are unchanged).
  const bool little = sizeof(Raw) > 1 && type_conversion::to_boolean(heap, arg(a, 1));
  // 5-12. The view record now, the bounds, the byte index.
  auto at = element_at(agent, v, index, sizeof(Raw));
  if (!at) return zw::Err(at.error());
  Raw raw;
  std::memcpy(&raw, *at, sizeof(Raw));
  if (!little) raw = byte_swap(raw);
  return to_value<T>(heap, raw);
}

// Whether a setter's value converts without running script: a Number (a BigInt for the BigInt
// types).
template <typename T>
bool converted_in_place(Value v) {
  if constexpr (T::kBigInt) return v.is_bigint();
  else return v.is_number();
}

// The last steps of SetViewValue once every conversion is done: the view record now, the
// bounds, the element's bytes in the chosen order.
template <typename T>
JsResult<Value> store_view_value(Agent& agent, DataView v, uint64_t index, Value number, bool little) {
  using Raw = typename T::Raw;
  auto at = element_at(agent, v, index, sizeof(Raw));
  if (!at) return zw::Err(at.error());
  Raw raw = from_value<T>(agent.heap(), number);
  if (!little) raw = byte_swap(raw);
  std::memcpy(*at, &raw, sizeof(Raw));
  return Value::undefined();
}

// SetViewValue(view, requestIndex, isLittleEndian, type, value).
template <typename T>
JsResult<Value> set_view_value(Agent& agent, Value this_value, std::span<const Value> a, GcScope& gc) {
  Heap& heap = agent.heap();
  using Raw = typename T::Raw;
  // 1-2. RequireInternalSlot(view, [[DataView]]).
  auto view = require_data_view(agent, this_value);
  if (!view) return zw::Err(view.error());
  const bool little = sizeof(Raw) > 1 && type_conversion::to_boolean(heap, arg(a, 2));
  // The common case runs no script: a primitive index and a value that is already converted.
  if (!arg(a, 0).is_object() && converted_in_place<T>(arg(a, 1))) {
    auto index = request_index(agent, arg(a, 0), gc);
    if (!index) return zw::Err(index.error());
    return store_view_value<T>(agent, *view, *index, arg(a, 1), little);
  }
  NativeScope scope(heap);
  Scoped<> rooted(heap, this_value);
  Scoped<> value(heap, arg(a, 1));
  // 3. Let getIndex be ? ToIndex(requestIndex).
  auto index = request_index(agent, arg(a, 0), gc);
  if (!index) return zw::Err(index.error());
  // 4-5. numberValue: ToBigInt or ToNumber; an already converted value in place.
  Value n = value.get(heap);
  if constexpr (T::kBigInt) {
    if (!n.is_bigint()) {
      auto b = type_conversion::to_big_int(agent, n, gc);
      if (!b) return zw::Err(b.error());
      n = *b;
    }
  } else {
    if (!n.is_number()) {
      auto x = type_conversion::to_number(agent, n, gc);
      if (!x) return zw::Err(x.error());
      n = x->value();
    }
  }
  // 6-13. isLittleEndian (computed above: ToBoolean has no side effects), then the view record
  // after the conversions, the bounds and the write.
  return store_view_value<T>(agent, DataView::from_id(rooted.get(heap).heap_id()), *index, n, little);
}

// The bytes of the element of `size` bytes at the inline integer index `i` of a view whose
// buffer is attached and long enough now, or none.
uint8_t* direct_element(Heap& heap, Value receiver, Value i, uint64_t size) {
  if (receiver.tag() != ValueTag::DataView || i.tag() != ValueTag::Integer || i.integer_value() < 0) return nullptr;
  const DataView view = DataView::from_id(receiver.heap_id());
  const uint64_t index = static_cast<uint64_t>(i.integer_value());
  KindRecords& k = heap.kinds();
  const DataViewRecord& r = k.data_views[heap.record_index(view, k.data_views.size(), "DataView")];
  if (r.byte_offset == kOffsetInTable || r.byte_length >= kLengthInTable) {
    // A length-tracking view, or one whose offset or length lives in a side table.
    const ViewRecord v = view_record(heap, view);
    if (out_of_bounds(v) || sat_add(index, size) > view_byte_length(v)) return nullptr;
    return v.block + index + v.offset;
  }
  // A fixed view with its offset and length in the record (both below 2^32, so their sum cannot
  // wrap): in bounds while the attached buffer reaches its end.
  ArrayBufferHeapData& b = k.array_buffers[heap.record_index(ArrayBuffer::from_id(r.buffer), k.array_buffers.size(), "ArrayBuffer")];
  if (b.is_detached() || uint64_t{r.byte_offset} + r.byte_length > b.byte_length()) return nullptr;
  if (index > r.byte_length || size > r.byte_length - index) return nullptr;
  return b.block.data() + r.byte_offset + index;
}

template <typename T>
std::optional<Value> get_direct_as(Heap& heap, Value receiver, std::span<const Value> a) {
  using Raw = typename T::Raw;
  uint8_t* at = direct_element(heap, receiver, arg(a, 0), sizeof(Raw));
  if (!at) return std::nullopt;
  Raw raw;
  std::memcpy(&raw, at, sizeof(Raw));
  if (!(sizeof(Raw) > 1 && type_conversion::to_boolean(heap, arg(a, 1)))) raw = byte_swap(raw);
  return to_value<T>(heap, raw);
}

template <typename T>
std::optional<Value> set_direct_as(Heap& heap, Value receiver, std::span<const Value> a) {
  using Raw = typename T::Raw;
  if (!arg(a, 1).is_number()) return std::nullopt;
  uint8_t* at = direct_element(heap, receiver, arg(a, 0), sizeof(Raw));
  if (!at) return std::nullopt;
  Raw raw = from_value<T>(heap, arg(a, 1));
  if (!(sizeof(Raw) > 1 && type_conversion::to_boolean(heap, arg(a, 2)))) raw = byte_swap(raw);
  std::memcpy(at, &raw, sizeof(Raw));
  return Value::undefined();
}

// One switch on the element type, straight into f's instance for it: every DataView access the
// interpreter makes runs through here.
template <typename F>
std::optional<Value> with_view_type(ViewType type, F&& f) {
  switch (type) {
    case ViewType::Int8: return f.template operator()<Int8>();
    case ViewType::Uint8: return f.template operator()<Uint8>();
    case ViewType::Int16: return f.template operator()<Int16>();
    case ViewType::Uint16: return f.template operator()<Uint16>();
    case ViewType::Int32: return f.template operator()<Int32>();
    case ViewType::Uint32: return f.template operator()<Uint32>();
    case ViewType::Float32: return f.template operator()<Float32>();
    case ViewType::Float64: return f.template operator()<Float64>();
  }
  return std::nullopt;
}

}  // namespace

std::optional<Value> get_direct(Heap& heap, ViewType type, Value receiver, std::span<const Value> a) {
  return with_view_type(type, [&]<typename T>() { return get_direct_as<T>(heap, receiver, a); });
}

std::optional<Value> set_direct(Heap& heap, ViewType type, Value receiver, std::span<const Value> a) {
  return with_view_type(type, [&]<typename T>() { return set_direct_as<T>(heap, receiver, a); });
}

JsResult<Value> constructor(Agent& agent, Value, std::span<const Value> a, std::optional<Object> new_target,
                            GcScope& gc) {
  Heap& heap = agent.heap();
  // 1. If NewTarget is undefined, throw a TypeError exception.
  if (!new_target) return zw::Err(type_error(agent, "calling a builtin DataView constructor without new is forbidden"));
  NativeScope scope(heap);
  Scoped<Object> target(heap, *new_target);
  Scoped<> length_arg(heap, arg(a, 2));
  // 2. Perform ? RequireInternalSlot(buffer, [[ArrayBufferData]]).
  if (arg(a, 0).tag() != ValueTag::ArrayBuffer) return zw::Err(type_error(agent, "Expected this to be ArrayBuffer"));
  Scoped<> buffer(heap, arg(a, 0));
  // 3. Let offset be ? ToIndex(byteOffset).
  auto offset_r = type_conversion::to_index(agent, arg(a, 1), gc);
  if (!offset_r) return zw::Err(offset_r.error());
  const uint64_t offset = static_cast<uint64_t>(*offset_r);
  auto buffer_record = [&]() -> const ArrayBufferHeapData& {
    return records::array_buffer(heap, ArrayBuffer::from_id(buffer.get(heap).heap_id()));
  };
  // 4. If IsDetachedBuffer(buffer) is true, throw a TypeError exception.
  if (buffer_record().is_detached()) return zw::Err(type_error(agent, "attempting to access detached ArrayBuffer"));
  // 5-6. The buffer's length now; the offset must lie within it.
  const uint64_t buffer_length = buffer_record().byte_length();
  if (offset > buffer_length) return zw::Err(range_error(agent, "offset is outside the bounds of the buffer"));
  // 7-9. The view's length: length-tracking for a resizable buffer without byteLength.
  std::optional<uint64_t> view_length;
  if (length_arg.get(heap).is_undefined()) {
    if (!buffer_record().is_resizable()) view_length = buffer_length - offset;
  } else {
    auto n = type_conversion::to_index(agent, length_arg.get(heap), gc);
    if (!n) return zw::Err(n.error());
    view_length = static_cast<uint64_t>(*n);
    if (sat_add(offset, *view_length) > buffer_length) {
      return zw::Err(range_error(agent, "offset is outside the bounds of the buffer"));
    }
  }
  // 10. OrdinaryCreateFromConstructor(NewTarget, "%DataView.prototype%").
  auto proto = ordinary::get_prototype_from_constructor(agent, target.get(heap), ProtoIntrinsics::DataView, gc);
  if (!proto) return zw::Err(proto.error());
  auto made = ordinary::create_builtin_object(agent, ProtoIntrinsics::DataView, *proto);
  if (!made) return zw::Err(made.error());
  // 11-12. The buffer again, after every conversion and the prototype lookup.
  if (buffer_record().is_detached()) return zw::Err(type_error(agent, "attempting to access detached ArrayBuffer"));
  const uint64_t now = buffer_record().byte_length();
  if (offset > now) return zw::Err(range_error(agent, "offset is outside the bounds of the buffer"));
  if (view_length && sat_add(offset, *view_length) > now) {
    return zw::Err(range_error(agent, "offset is outside the bounds of the buffer"));
  }
  // 13-17. The view's fields.
  records::initialize_view(heap, DataView::from_id(made->id()), buffer.get(heap).heap_id(), view_length, offset);
  return made->value();
}

JsResult<Value> get_buffer(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  auto view = require_data_view(agent, this_value);
  if (!view) return zw::Err(view.error());
  return Value::heap(ValueTag::ArrayBuffer, view_record(agent.heap(), *view).buffer.id());
}

JsResult<Value> get_byte_length(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>,
                                GcScope&) {
  auto view = require_data_view(agent, this_value);
  if (!view) return zw::Err(view.error());
  const ViewRecord v = view_record(agent.heap(), *view);
  if (out_of_bounds(v)) return zw::Err(type_error(agent, "DataView is out of bounds"));
  return Number::from_f64(agent.heap(), static_cast<double>(view_byte_length(v))).value();
}

JsResult<Value> get_byte_offset(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>,
                                GcScope&) {
  auto view = require_data_view(agent, this_value);
  if (!view) return zw::Err(view.error());
  const ViewRecord v = view_record(agent.heap(), *view);
  if (out_of_bounds(v)) return zw::Err(type_error(agent, "DataView is out of bounds"));
  return Number::from_f64(agent.heap(), static_cast<double>(v.offset)).value();
}

#define VEMLA_DATA_VIEW_ACCESSOR(get_name, set_name, type)                                               \
  JsResult<Value> get_name(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, \
                           GcScope& gc) {                                                                 \
    return get_view_value<type>(agent, this_value, a, gc);                                               \
  }                                                                                                       \
  JsResult<Value> set_name(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, \
                           GcScope& gc) {                                                                 \
    return set_view_value<type>(agent, this_value, a, gc);                                               \
  }
VEMLA_DATA_VIEW_ACCESSOR(get_int8, set_int8, Int8)
VEMLA_DATA_VIEW_ACCESSOR(get_uint8, set_uint8, Uint8)
VEMLA_DATA_VIEW_ACCESSOR(get_int16, set_int16, Int16)
VEMLA_DATA_VIEW_ACCESSOR(get_uint16, set_uint16, Uint16)
VEMLA_DATA_VIEW_ACCESSOR(get_int32, set_int32, Int32)
VEMLA_DATA_VIEW_ACCESSOR(get_uint32, set_uint32, Uint32)
VEMLA_DATA_VIEW_ACCESSOR(get_float32, set_float32, Float32)
VEMLA_DATA_VIEW_ACCESSOR(get_float64, set_float64, Float64)
VEMLA_DATA_VIEW_ACCESSOR(get_big_int64, set_big_int64, BigInt64)
VEMLA_DATA_VIEW_ACCESSOR(get_big_uint64, set_big_uint64, BigUint64)
#undef VEMLA_DATA_VIEW_ACCESSOR

}  // namespace vemla::data_view_objects
