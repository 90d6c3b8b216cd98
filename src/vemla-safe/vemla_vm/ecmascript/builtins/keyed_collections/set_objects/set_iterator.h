#pragma once
// %SetIteratorPrototype%.next and its allocation-free core, which the interpreter's for-of fast
// path calls without making result objects. An iterator that answered done stays done.

#include <optional>

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/builtin_entry.h"
#include "vemla-safe/vemla_vm/heap/kind_records.h"

namespace vemla::set_iterator_prototype {

// One step: the value, or a new [value, value] Array for an entries iterator; none when done.
JsResult<std::optional<Value>> next_direct(Agent& agent, SetIterator it);

VEMLA_FUNDAMENTAL_ENTRY(next)

}  // namespace vemla::set_iterator_prototype
