#pragma once
// The WeakMap constructor and WeakMap.prototype. Keys are held weakly (CanBeHeldWeakly: an object,
// or a symbol not in the global symbol registry, well-known symbols included); a value lives only
// as long as its key does, which the collector's ephemeron marking provides. The methods never run
// script: a key that cannot be held weakly is simply absent for get, has and delete, and set
// throws TypeError "<value> is not a non-null object or unique symbol".

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/builtin_entry.h"

namespace vemla::weak_map_constructor {
VEMLA_FUNDAMENTAL_ENTRY(constructor)
}  // namespace vemla::weak_map_constructor

namespace vemla::weak_map_prototype {
VEMLA_FUNDAMENTAL_ENTRY(delete_)
VEMLA_FUNDAMENTAL_ENTRY(get)
VEMLA_FUNDAMENTAL_ENTRY(has)
VEMLA_FUNDAMENTAL_ENTRY(set)
}  // namespace vemla::weak_map_prototype
