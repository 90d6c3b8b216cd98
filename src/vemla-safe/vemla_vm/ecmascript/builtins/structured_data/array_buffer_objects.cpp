// ArrayBuffer ( length [ , options ] ) and ArrayBuffer.prototype (ECMAScript 25.1.4 - 25.1.6).
#include "vemla-safe/vemla_vm/ecmascript/builtins/structured_data/array_buffer_objects.h"

#include <algorithm>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/array_likes.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/type_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/array_buffer/array_buffer.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/structured_data/builtin_support.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/from_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla::array_buffer_objects {

namespace {

using structured_data::arg;
using structured_data::range_error;
using structured_data::type_error;

ArrayBufferHeapData& record(Agent& agent, ArrayBuffer b) { return records::array_buffer(agent.heap(), b); }

// ToIntegerOrInfinity of start or end, the inline integer directly.
JsResult<int64_t> relative_index(Agent& agent, Value v, GcScope& gc) {
  if (v.tag() == ValueTag::Integer) return v.integer_value();
  return type_conversion::to_integer_or_infinity(agent, v, gc);
}

// A relative index clamped into 0 ..= len (negative counts from the end).
uint64_t clamp_relative(int64_t relative, uint64_t len) {
  if (relative < 0) {
    const uint64_t back = relative == INT64_MIN ? UINT64_MAX : static_cast<uint64_t>(-relative);
    return back >= len ? 0 : len - back;
  }
  return std::min(static_cast<uint64_t>(relative), len);
}

bool is_view_tag(ValueTag t) {
  switch (t) {
    case ValueTag::DataView:
    case ValueTag::Int8Array:
    case ValueTag::Uint8Array:
    case ValueTag::Uint8ClampedArray:
    case ValueTag::Int16Array:
    case ValueTag::Uint16Array:
    case ValueTag::Int32Array:
    case ValueTag::Uint32Array:
    case ValueTag::BigInt64Array:
    case ValueTag::BigUint64Array:
    case ValueTag::Float32Array:
    case ValueTag::Float64Array: return true;
    default: return false;
  }
}

}  // namespace

JsResult<ArrayBuffer> require_array_buffer(Agent& agent, Value v) {
  if (v.tag() != ValueTag::ArrayBuffer) return zw::Err(type_error(agent, "Expected this to be ArrayBuffer"));
  return ArrayBuffer::from_id(v.heap_id());
}

JsResult<Value> constructor(Agent& agent, Value, std::span<const Value> a, std::optional<Object> new_target,
                            GcScope& gc) {
  Heap& heap = agent.heap();
  // 1. If NewTarget is undefined, throw a TypeError exception.
  if (!new_target) return zw::Err(type_error(agent, "Constructor ArrayBuffer requires 'new'"));
  NativeScope scope(heap);
  Scoped<Object> target(heap, *new_target);
  Scoped<> options(heap, arg(a, 1));
  // 2. Let byteLength be ? ToIndex(length).
  auto byte_length = type_conversion::to_index(agent, arg(a, 0), gc);
  if (!byte_length) return zw::Err(byte_length.error());
  // 3. Let requestedMaxByteLength be ? GetArrayBufferMaxByteLengthOption(options).
  std::optional<uint64_t> max;
  if (Value o = options.get(heap); o.is_object()) {
    auto m = operations_on_objects::get(agent, Object::from_value(o), PropertyKey::from_static_str(heap, "maxByteLength"),
                                        gc);
    if (!m) return zw::Err(m.error());
    if (!m->is_undefined()) {
      auto n = type_conversion::to_index(agent, *m, gc);
      if (!n) return zw::Err(n.error());
      max = static_cast<uint64_t>(*n);
    }
  }
  // 4. AllocateArrayBuffer: byteLength above the maximum is a RangeError before the prototype is
  // read.
  if (max && static_cast<uint64_t>(*byte_length) > *max) {
    return zw::Err(range_error(agent, "Byte length is over maximumm byte length"));
  }
  // The maximum is reserved lazily: it only meets the allocation cap here.
  if (max && *max > Agent::kMaxAllocation) return zw::Err(range_error(agent, "Allocation too large"));
  // 5-6. The prototype from the new target, then the object without a block.
  auto proto = ordinary::get_prototype_from_constructor(agent, target.get(heap), ProtoIntrinsics::ArrayBuffer, gc);
  if (!proto) return zw::Err(proto.error());
  auto made = ordinary::create_builtin_object(agent, ProtoIntrinsics::ArrayBuffer, *proto);
  if (!made) return zw::Err(made.error());
  Scoped<Object> buffer(heap, *made);
  // 7. CreateByteDataBlock(byteLength); a resizable buffer keeps its maximum.
  auto block = data_block::create_byte_data_block(agent, static_cast<uint64_t>(*byte_length));
  if (!block) return zw::Err(block.error());
  const ArrayBuffer b = ArrayBuffer::from_id(buffer.get(heap).id());
  array_buffer::attach_block(agent, b, std::move(*block), max.value_or(kFixedLength));
  // 8. Return obj.
  return buffer.get(heap).value();
}

JsResult<Value> is_view(Agent&, Value, std::span<const Value> a, std::optional<Object>, GcScope&) {
  // 1-3. True exactly for an object with a [[ViewedArrayBuffer]] slot.
  return Value::boolean(is_view_tag(arg(a, 0).tag()));
}

JsResult<Value> get_byte_length(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>,
                                GcScope&) {
  auto b = require_array_buffer(agent, this_value);
  if (!b) return zw::Err(b.error());
  return Value::integer(static_cast<int64_t>(record(agent, *b).byte_length()));
}

JsResult<Value> get_detached(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>,
                             GcScope&) {
  auto b = require_array_buffer(agent, this_value);
  if (!b) return zw::Err(b.error());
  return Value::boolean(record(agent, *b).is_detached());
}

JsResult<Value> get_max_byte_length(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>,
                                    GcScope&) {
  auto b = require_array_buffer(agent, this_value);
  if (!b) return zw::Err(b.error());
  return Value::integer(static_cast<int64_t>(record(agent, *b).max_length()));
}

JsResult<Value> get_resizable(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>,
                              GcScope&) {
  auto b = require_array_buffer(agent, this_value);
  if (!b) return zw::Err(b.error());
  return Value::boolean(record(agent, *b).is_resizable());
}

JsResult<Value> resize(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1-3. RequireInternalSlot(O, [[ArrayBufferMaxByteLength]]): a fixed-length buffer is refused
  // before the argument is converted.
  auto b = require_array_buffer(agent, this_value);
  if (!b) return zw::Err(b.error());
  if (!record(agent, *b).is_resizable()) return zw::Err(type_error(agent, "Attempted to resize fixed length ArrayBuffer"));
  // 4. Let newByteLength be ? ToIndex(newLength).
  NativeScope scope(heap);
  Scoped<> rooted(heap, this_value);
  auto n = type_conversion::to_index(agent, arg(a, 0), gc);
  if (!n) return zw::Err(n.error());
  const ArrayBuffer buffer = ArrayBuffer::from_id(rooted.get(heap).heap_id());
  const uint64_t new_length = static_cast<uint64_t>(*n);
  // 5. If IsDetachedBuffer(O) is true, throw a TypeError exception.
  if (record(agent, buffer).is_detached()) return zw::Err(type_error(agent, "Cannot resize a detached ArrayBuffer"));
  // 6. If newByteLength > O.[[ArrayBufferMaxByteLength]], throw a RangeError exception.
  if (new_length > record(agent, buffer).max_byte_length) {
    return zw::Err(range_error(agent, "Attempted to resize beyond ArrayBuffer maxByteLength"));
  }
  // 7-8. Resize in place: growth checked and charged, added bytes zero.
  if (auto ok = array_buffer::resize_data_block(agent, buffer, new_length); !ok) return zw::Err(ok.error());
  return Value::undefined();
}

JsResult<Value> slice(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1-3. RequireInternalSlot(O, [[ArrayBufferData]]); not shared.
  auto b = require_array_buffer(agent, this_value);
  if (!b) return zw::Err(b.error());
  // 4. If IsDetachedBuffer(O) is true, throw a TypeError exception.
  if (record(agent, *b).is_detached()) return zw::Err(type_error(agent, "Cannot slice a detached ArrayBuffer"));
  // 5. Let len be O.[[ArrayBufferByteLength]].
  const uint64_t len = record(agent, *b).byte_length();
  NativeScope scope(heap);
  Scoped<> o(heap, this_value);
  Scoped<> end(heap, arg(a, 1));
  // 6-8. first from start.
  auto relative_start = relative_index(agent, arg(a, 0), gc);
  if (!relative_start) return zw::Err(relative_start.error());
  const uint64_t first = clamp_relative(*relative_start, len);
  // 9-11. final from end.
  uint64_t final_index = len;
  if (!end.get(heap).is_undefined()) {
    auto relative_end = relative_index(agent, end.get(heap), gc);
    if (!relative_end) return zw::Err(relative_end.error());
    final_index = clamp_relative(*relative_end, len);
  }
  // 12. Let newLen be max(final - first, 0).
  const uint64_t new_len = final_index > first ? final_index - first : 0;
  // 13. Let ctor be ? SpeciesConstructor(O, %ArrayBuffer%).
  auto ctor = operations_on_objects::species_constructor(agent, Object::from_value(o.get(heap)),
                                                         ProtoIntrinsics::ArrayBuffer, gc);
  if (!ctor) return zw::Err(ctor.error());
  // 14. Let new be ? Construct(ctor, « 𝔽(newLen) »).
  const Value length_arg = Value::integer(static_cast<int64_t>(new_len));
  auto made = operations_on_objects::construct(agent, *ctor, std::span<const Value>(&length_arg, 1), std::nullopt, gc);
  if (!made) return zw::Err(made.error());
  // 15-16. RequireInternalSlot(new, [[ArrayBufferData]]); not shared.
  auto nb = require_array_buffer(agent, made->value());
  if (!nb) return zw::Err(nb.error());
  // 17. If IsDetachedBuffer(new) is true, throw a TypeError exception.
  if (record(agent, *nb).is_detached()) return zw::Err(type_error(agent, "Construction produced a detached ArrayBuffer"));
  // 18. If SameValue(new, O) is true, throw a TypeError exception.
  const ArrayBuffer source = ArrayBuffer::from_id(o.get(heap).heap_id());
  if (*nb == source) return zw::Err(type_error(agent, "Construction returned the original ArrayBuffer"));
  // 19. If new.[[ArrayBufferByteLength]] < newLen, throw a TypeError exception.
  if (record(agent, *nb).byte_length() < new_len) {
    return zw::Err(type_error(agent, "Construction returned a smaller ArrayBuffer than requested"));
  }
  // 20. If IsDetachedBuffer(O) is true, throw a TypeError exception.
  if (record(agent, source).is_detached()) return zw::Err(type_error(agent, "Construction detached ArrayBuffer being sliced"));
  // 21-26. Copy what is left of O from first, following its length now (a conversion may have
  // shrunk it).
  const uint64_t current = record(agent, source).byte_length();
  if (first < current) {
    array_buffer::copy_data_block_bytes(*nb, heap, source, first, std::min(new_len, current - first));
  }
  // 27. Return new.
  return made->value();
}

JsResult<Value> transfer(Agent& agent, Value, std::span<const Value>, std::optional<Object>, GcScope&) {
  return zw::Err(agent.create_exception_with_static_message(ErrorKind::Error, "ArrayBuffer.prototype.transfer not implemented"));
}

JsResult<Value> transfer_to_fixed_length(Agent& agent, Value, std::span<const Value>, std::optional<Object>, GcScope&) {
  return zw::Err(agent.create_exception_with_static_message(
      ErrorKind::Error, "ArrayBuffer.prototype.transferToFixedLength not implemented"));
}

}  // namespace vemla::array_buffer_objects
