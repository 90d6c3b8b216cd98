#pragma once
// Map records' operations: the entries live in the record's columns (kind_records.h); lookups go
// through the key table, rebuilt first when a collection moved an object or symbol key.

#include <optional>
#include <span>
#include <utility>

#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::map {

Map create(Heap& heap);
// The value under `key`, or none.
std::optional<Value> get(const Heap& heap, Map m, Value key);
bool has(const Heap& heap, Map m, Value key);
// Sets the entry of `key` (-0 becomes +0); a new key goes last and charges 24 bytes to the heap's
// count (an overwrite charges nothing).
void set(Heap& heap, Map m, Value key, Value value);
// Removes the entry of `key`; false when there was none.
bool remove(Heap& heap, Map m, Value key);
// Empties every entry; positions handed out before stay empty for good.
void clear(Heap& heap, Map m);
// The number of entries.
uint32_t size(const Heap& heap, Map m);
// The number of positions handed out (live and emptied): walks run below it.
uint64_t length(const Heap& heap, Map m);
// The key and value at `position` (below length), or none for an emptied position.
std::optional<std::pair<Value, Value>> entry_at(const Heap& heap, Map m, uint64_t position);
// Fills the Map from `pairs` (key, value in turn) as that many sets would, without the charge:
// room for all of them is made first.
void bulk_fill(Heap& heap, Map m, std::span<const Value> keys, std::span<const Value> values);
// Whether the next lookup rebuilds the key table.
bool needs_rehash(const Heap& heap, Map m);

}  // namespace vemla::map
