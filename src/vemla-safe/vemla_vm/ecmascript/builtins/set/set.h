#pragma once
// Set records' operations over the shared key table of keyed collections.

#include <optional>
#include <span>

#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::set {

Set create(Heap& heap);
bool has(const Heap& heap, Set s, Value key);
// Adds `key` (-0 becomes +0) when absent; a new key goes last and charges 16 bytes to the heap's
// count (a present key charges nothing).
void add(Heap& heap, Set s, Value key);
bool remove(Heap& heap, Set s, Value key);
// Empties every entry; positions handed out before stay empty for good.
void clear(Heap& heap, Set s);
uint32_t size(const Heap& heap, Set s);
// The number of positions handed out (live and emptied): walks run below it.
uint64_t length(const Heap& heap, Set s);
// The value at `position` (below length), or none for an emptied position.
std::optional<Value> value_at(const Heap& heap, Set s, uint64_t position);
// Adds every value in order as that many adds would, without the charge: room for all of them is
// made first.
void bulk_fill(Heap& heap, Set s, std::span<const Value> values);
bool needs_rehash(const Heap& heap, Set s);

}  // namespace vemla::set
