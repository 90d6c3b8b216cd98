#pragma once
// The script-visible ArrayBuffer: the constructor with isView, and ArrayBuffer.prototype's
// getters, slice and resize. transfer and transferToFixedLength are not supported (script can
// never detach a buffer): they always throw an Error. Resizable buffers reserve lazily: the
// maximum meets only the 2^31 allocation cap, and each growth is checked and charged at resize.

#include "vemla-safe/vemla_vm/ecmascript/builtins/builtin_function/builtin_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/builtin_entry.h"

namespace vemla::array_buffer_objects {

// The this value as an ArrayBuffer, else TypeError "Expected this to be ArrayBuffer".
JsResult<ArrayBuffer> require_array_buffer(Agent& agent, Value v);

VEMLA_FUNDAMENTAL_ENTRY(constructor)
VEMLA_FUNDAMENTAL_ENTRY(is_view)
VEMLA_FUNDAMENTAL_ENTRY(get_byte_length)
VEMLA_FUNDAMENTAL_ENTRY(get_detached)
VEMLA_FUNDAMENTAL_ENTRY(get_max_byte_length)
VEMLA_FUNDAMENTAL_ENTRY(get_resizable)
VEMLA_FUNDAMENTAL_ENTRY(resize)
VEMLA_FUNDAMENTAL_ENTRY(slice)
VEMLA_FUNDAMENTAL_ENTRY(transfer)
VEMLA_FUNDAMENTAL_ENTRY(transfer_to_fixed_length)

}  // namespace vemla::array_buffer_objects
