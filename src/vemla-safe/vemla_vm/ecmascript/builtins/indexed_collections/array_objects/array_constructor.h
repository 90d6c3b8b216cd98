#pragma once
// %Array% and its statics: the Array constructor (with and without new), Array.of, Array.from,
// and Array.isArray.

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/builtin_entry.h"

namespace vemla::array_constructor {

VEMLA_FUNDAMENTAL_ENTRY(constructor)
VEMLA_FUNDAMENTAL_ENTRY(of)
VEMLA_FUNDAMENTAL_ENTRY(from)
VEMLA_FUNDAMENTAL_ENTRY(is_array)

}  // namespace vemla::array_constructor
