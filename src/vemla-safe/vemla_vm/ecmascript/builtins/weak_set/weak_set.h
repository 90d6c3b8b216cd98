#pragma once
// WeakSet records' operations: a table of weak-key words (an object or an unregistered symbol)
// hashed by handle. The set never keeps a key alive; the collector drops dead keys and rebuilds
// the table under the survivors' new handles.

#include "base/result.h"
#include "vemla-safe/vemla_vm/heap/heap.h"
#include "vemla-safe/vemla_vm/heap/object_side_tables.h"

namespace vemla::weak_set {

WeakSet create(Heap& heap);
// Adds the weak-key word `key` when absent. A table that cannot grow is the allocation failure,
// with the set unchanged.
zw::Result<void, AllocationFailure> add(Heap& heap, WeakSet s, uint64_t key);
bool has(const Heap& heap, WeakSet s, uint64_t key);
// Removes `key`; false when it was absent.
bool remove(Heap& heap, WeakSet s, uint64_t key);
uint32_t size(const Heap& heap, WeakSet s);

}  // namespace vemla::weak_set
