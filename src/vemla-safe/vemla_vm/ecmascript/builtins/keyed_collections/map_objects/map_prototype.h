#pragma once
// Map.prototype: the methods over a Map's entry storage (builtins/map) and the direct cores the
// interpreter calls for get, has and set without an argument list. Every method first requires a
// this value with the Map tag (a subclass instance or another realm's Map included; a Proxy of a
// Map is refused) and throws TypeError "Object is not a Map" otherwise.

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/builtin_entry.h"
#include "vemla-safe/vemla_vm/heap/kind_records.h"

namespace vemla::map_prototype {

// The direct cores: never throw, call no script and never collect.
Value get_direct(Agent& agent, Map m, Value key);
bool has_direct(Agent& agent, Map m, Value key);
void set_direct(Agent& agent, Map m, Value key, Value value);

VEMLA_FUNDAMENTAL_ENTRY(clear)
VEMLA_FUNDAMENTAL_ENTRY(delete_)
VEMLA_FUNDAMENTAL_ENTRY(entries)
VEMLA_FUNDAMENTAL_ENTRY(for_each)
VEMLA_FUNDAMENTAL_ENTRY(get)
VEMLA_FUNDAMENTAL_ENTRY(has)
VEMLA_FUNDAMENTAL_ENTRY(keys)
VEMLA_FUNDAMENTAL_ENTRY(set)
VEMLA_FUNDAMENTAL_ENTRY(get_size)
VEMLA_FUNDAMENTAL_ENTRY(values)

}  // namespace vemla::map_prototype
