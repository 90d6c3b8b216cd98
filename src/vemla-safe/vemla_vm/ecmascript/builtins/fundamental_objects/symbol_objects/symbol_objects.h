#pragma once
// The Symbol constructor with Symbol.for and Symbol.keyFor over the agent's global symbol
// registry, and Symbol.prototype's description getter, toString, valueOf and
// [Symbol.toPrimitive] (which shares valueOf's behaviour).

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/builtin_entry.h"

namespace vemla::symbol_objects {

VEMLA_FUNDAMENTAL_ENTRY(constructor)
VEMLA_FUNDAMENTAL_ENTRY(symbol_for)
VEMLA_FUNDAMENTAL_ENTRY(key_for)
VEMLA_FUNDAMENTAL_ENTRY(get_description)
VEMLA_FUNDAMENTAL_ENTRY(to_string)
VEMLA_FUNDAMENTAL_ENTRY(value_of)

}  // namespace vemla::symbol_objects
