#pragma once
// The WeakSet constructor (with its fast path for plain arrays under the intrinsic add) and
// WeakSet.prototype. Members are held weakly (CanBeHeldWeakly: an object, or a symbol not in the
// global symbol registry); the methods never run script.

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/builtin_entry.h"
#include "vemla-safe/vemla_vm/heap/kind_records.h"

namespace vemla::weak_set_constructor {
// The constructor's fast path: adds the elements of the dense Array `source` in order, throwing
// at the first that cannot be held weakly (the ones before it stay added, as the generic loop
// leaves them).
JsResult<void> add_weak_set_elements_from_array(Agent& agent, WeakSet set, Array source);

VEMLA_FUNDAMENTAL_ENTRY(constructor)
}  // namespace vemla::weak_set_constructor

namespace vemla::weak_set_prototype {
VEMLA_FUNDAMENTAL_ENTRY(add)
VEMLA_FUNDAMENTAL_ENTRY(delete_)
VEMLA_FUNDAMENTAL_ENTRY(has)
}  // namespace vemla::weak_set_prototype
