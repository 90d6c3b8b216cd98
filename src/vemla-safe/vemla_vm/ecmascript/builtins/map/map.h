#pragma once
// Map records' operations: the entries live in the record's columns (kind_records.h); lookups go
// through the key table, rebuilt first when a collection moved an object or symbol key.

#include <optional>

#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::map {

Map create(Heap& heap);
// The value under `key`, or none.
std::optional<Value> get(const Heap& heap, Map m, Value key);
bool has(const Heap& heap, Map m, Value key);
// Sets the entry of `key` (-0 becomes +0); a new key goes last.
void set(Heap& heap, Map m, Value key, Value value);
// Removes the entry of `key`; false when there was none.
bool remove(Heap& heap, Map m, Value key);
// The number of entries.
uint32_t size(const Heap& heap, Map m);
// Whether the next lookup rebuilds the key table.
bool needs_rehash(const Heap& heap, Map m);

}  // namespace vemla::map
