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

// Symbol.for's answer for a key already registered under this very string value (an inline
// string, or the interned copy a literal is), read without converting, allocating or collecting;
// none for anything else, which the full call answers.
std::optional<Value> registered_symbol_for(Agent& agent, Value key);

}  // namespace vemla::symbol_objects
