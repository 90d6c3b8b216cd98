#pragma once
// Set.prototype: the classic methods over a Set's entry storage (builtins/set) and the direct
// cores the interpreter calls for has and add without an argument list. Every method first
// requires a this value with the Set tag and throws TypeError "Object is not a Set" otherwise.
// keys and @@iterator are the same function object as values.

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/builtin_entry.h"
#include "vemla-safe/vemla_vm/heap/kind_records.h"

namespace vemla::set_prototype {

// The direct cores: never throw, call no script and never collect.
void add_direct(Agent& agent, Set s, Value value);
bool has_direct(Agent& agent, Set s, Value value);

VEMLA_FUNDAMENTAL_ENTRY(add)
VEMLA_FUNDAMENTAL_ENTRY(clear)
VEMLA_FUNDAMENTAL_ENTRY(delete_)
VEMLA_FUNDAMENTAL_ENTRY(entries)
VEMLA_FUNDAMENTAL_ENTRY(for_each)
VEMLA_FUNDAMENTAL_ENTRY(has)
VEMLA_FUNDAMENTAL_ENTRY(get_size)
VEMLA_FUNDAMENTAL_ENTRY(values)

}  // namespace vemla::set_prototype
