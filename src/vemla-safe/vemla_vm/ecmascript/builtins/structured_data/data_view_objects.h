#pragma once
// The script-visible DataView: the constructor, the buffer, byteLength and byteOffset getters,
// and the twenty get/set methods, each one instance of GetViewValue or SetViewValue over an
// element type (size, conversion) fixed at build time. Every conversion runs before the view is
// checked against the buffer's length at that moment, so a valueOf that detaches or shrinks the
// buffer gives the bounds error and no write.

#include "vemla-safe/vemla_vm/ecmascript/builtins/builtin_function/builtin_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/builtin_entry.h"

namespace vemla::data_view_objects {

#define VEMLA_DATA_VIEW_ENTRY(name) VEMLA_FUNDAMENTAL_ENTRY(name)
#define VEMLA_DATA_VIEW_ENTRIES(X)                                                                    \
  X(constructor) X(get_buffer) X(get_byte_length) X(get_byte_offset)                                 \
  X(get_int8) X(get_uint8) X(get_int16) X(get_uint16) X(get_int32) X(get_uint32) X(get_float32)      \
  X(get_float64) X(get_big_int64) X(get_big_uint64)                                                  \
  X(set_int8) X(set_uint8) X(set_int16) X(set_uint16) X(set_int32) X(set_uint32) X(set_float32)      \
  X(set_float64) X(set_big_int64) X(set_big_uint64)
VEMLA_DATA_VIEW_ENTRIES(VEMLA_DATA_VIEW_ENTRY)
#undef VEMLA_DATA_VIEW_ENTRY

// The Number element types of the get/set methods, in their table order.
enum class ViewType : uint8_t { Int8, Uint8, Int16, Uint16, Int32, Uint32, Float32, Float64 };

// getT(index, littleEndian) and setT(index, value, littleEndian) for a call that runs no script
// and throws nothing: a DataView receiver, an inline integer index whose element lies inside the
// view now, and for a set a Number value. None otherwise: the method itself then answers, with
// its conversions and errors. Any littleEndian value converts without script.
std::optional<Value> get_direct(Heap& heap, ViewType type, Value receiver, std::span<const Value> args);
std::optional<Value> set_direct(Heap& heap, ViewType type, Value receiver, std::span<const Value> args);

}  // namespace vemla::data_view_objects
