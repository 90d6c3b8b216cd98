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

}  // namespace vemla::data_view_objects
