/*
 * Resolves a WeakSet handle to its record in the heap, then works on that record's hash table of
 * key words. Adding, testing and removing share one lookup, so they agree on hash and equality.
 * The record is looked up afresh on each call and no reference outlives it.
 */
#include "vemla-safe/vemla_vm/ecmascript/builtins/weak_set/weak_set.h"

#include <new>

#include "vemla-safe/vemla_vm/heap/kind_records_create.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

namespace vemla::weak_set {

namespace {

WeakSetRecord& record(Heap& heap, WeakSet s) {
  auto& v = heap.kinds().weak_sets;
  return v[heap.record_index(s, v.size(), "WeakSet")];
}
const WeakSetRecord& record(const Heap& heap, WeakSet s) {
  const auto& v = heap.kinds().weak_sets;
  return v[heap.record_index(s, v.size(), "WeakSet")];
}

// Yields the key's position in the table, which remove passes to erase.
std::optional<uint64_t> find(const WeakSetRecord& r, uint64_t key) {
  return r.keys.find(weak_key_hash(key), [&](uint64_t w) { return w == key; });
}

}  // namespace

WeakSet create(Heap& heap) { return records::create_weak_set(heap); }

zw::Result<void, AllocationFailure> add(Heap& heap, WeakSet s, uint64_t key) {
  if (key == 0) vemla::engine_fault("WeakSet given the empty weak-key word");
  WeakSetRecord& r = record(heap, s);
  if (find(r, key)) return zw::Ok();
  // Checked after the duplicate test, so adding a present key never allocates, even when the table
  // is full.
  if (r.keys.growth_left() == 0) {
    try {
      r.keys.reserve([](uint64_t w) { return weak_key_hash(w); });
    } catch (const std::bad_alloc&) {
      return zw::Err(AllocationFailure{});
    }
  }
  // The lookup above has already ruled out an equal key, as this unique insert needs.
  r.keys.insert_unique(weak_key_hash(key), key);
  return zw::Ok();
}

bool has(const Heap& heap, WeakSet s, uint64_t key) { return find(record(heap, s), key).has_value(); }

bool remove(Heap& heap, WeakSet s, uint64_t key) {
  WeakSetRecord& r = record(heap, s);
  auto at = find(r, key);
  if (!at) return false;
  r.keys.erase(*at);
  return true;
}

uint32_t size(const Heap& heap, WeakSet s) { return record(heap, s).keys.len(); }

}  // namespace vemla::weak_set
