#pragma once
// The key table of a Map or Set: entries in insertion order (a zero word marks a deleted entry)
// and a HandleTable from the key's hash to the entry's position + 1. Keys compare by
// SameValueZero; the caller has already turned -0 into +0. Object and symbol keys hash by handle,
// so after a collection moved one the rehash flag is set and the next operation rebuilds the
// table first (rehash_if_needed).

#include <cstdint>
#include <optional>
#include <vector>

#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::keyed {

// A view of one record's table columns.
struct KeyedTableRef {
  HandleTable<U32HandleSlot>& table;
  std::vector<Value>& keys;
  uint8_t& rehash;
};

// Room for one more entry in an entry vector, growing it geometrically (an exact reserve would
// copy the vector on every append).
inline void reserve_one(std::vector<Value>& v) {
  if (v.size() == v.capacity()) v.reserve(v.capacity() < 4 ? 4 : 2 * v.capacity());
}

// SameValueZero over the value kinds a key can be: numbers by value (NaN equals NaN, +0 equals
// -0), strings by text, big integers by value, everything else by word.
bool same_value_zero(const Heap& heap, Value a, Value b);
// The keyed hash of a key (SipHash-1-3 over the value, the process's keys): numbers by their
// value whatever their form, so keys equal under same_value_zero hash alike.
uint64_t key_hash(const Heap& heap, Value key);

// Rebuilds the table from the keys, then clears the rehash flag.
void rehash(const Heap& heap, KeyedTableRef t);
// The same when the rehash flag is set (a collection moved an object or symbol key).
inline void rehash_if_needed(const Heap& heap, KeyedTableRef t) {
  if (t.rehash) rehash(heap, t);
}
// The position of `key`'s entry, or none.
std::optional<uint32_t> find(const Heap& heap, KeyedTableRef t, Value key);
// The same with the key's hash, for an insert that follows a miss (the table is current).
struct Probe {
  std::optional<uint32_t> position;
  uint64_t hash = 0;
  uint64_t slot = 0;  // the index slot that holds `position` (when found)
};
Probe probe(const Heap& heap, KeyedTableRef t, Value key);
// Appends `key` as a new entry (the caller checked it is absent) and answers its position; the
// second form takes the hash of the probe that missed.
uint32_t insert_new(Heap& heap, KeyedTableRef t, Value key);
uint32_t insert_new(Heap& heap, KeyedTableRef t, Value key, uint64_t hash);
// Makes room in the index for `n` more entries (after a rebuild when one is due).
void reserve(Heap& heap, KeyedTableRef t, uint64_t n);
// Removes the entry at `position` from the table and blanks its key; the second form takes the
// probe that found it (the table is current).
void erase(const Heap& heap, KeyedTableRef t, uint32_t position);
void erase(KeyedTableRef t, const Probe& found);
// -0 as +0, every other value unchanged (the key normalisation of Map.prototype.set and
// Set.prototype.add).
Value normalize_key(const Heap& heap, Value key);

}  // namespace vemla::keyed
