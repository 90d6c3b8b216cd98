#pragma once
// Set records' operations over the shared key table of keyed collections.

#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::set {

Set create(Heap& heap);
bool has(const Heap& heap, Set s, Value key);
// Adds `key` (-0 becomes +0) when absent; a new key goes last.
void add(Heap& heap, Set s, Value key);
bool remove(Heap& heap, Set s, Value key);
uint32_t size(const Heap& heap, Set s);
bool needs_rehash(const Heap& heap, Set s);

}  // namespace vemla::set
