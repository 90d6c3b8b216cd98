#pragma once
// Object shapes: the prototype and ordered key list shared by objects built alike. Shapes come in
// three kinds: root shapes (one per prototype, no keys), tree shapes (a root plus one key per
// transition, shared and never changed) and unique shapes (owned by one object, changed in
// place). Every object that is the prototype of a shape has a unique shape, so property lookup
// caches stay exact through in-place changes (see caches/lookup_cache.h).
//
// None of these collect. Storage failures are returned with nothing changed.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "base/result.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::shape {

// Shape 1: the root shape of objects whose prototype is null.
inline constexpr uint32_t kNullPrototypeRootShape = 1;
// The word of a slot past a shape's keys (an unclaimed slot of a key array).
inline constexpr uint64_t kVacantKey = 0;
// Shapes of at least this many keys find keys through the key-to-offset index.
inline constexpr uint32_t kIndexedKeyCount = KeyOffsetIndex::kThreshold;

// A unique shape: it has keys storage of its own (not Empty) and no parent.
bool is_unique(const Heap& heap, ObjectShape s);
// The root shape for a prototype (an Object value word, 0 for null). A prototype that gets its
// root shape here first gets a unique shape of its own.
zw::Result<ObjectShape, AllocationFailure> get_shape_for_prototype(Heap& heap, uint64_t prototype);
// Tree shapes of this many keys or more take no attributes other than the plain ones past their
// list's end: an object that would need such a shape gets a unique shape instead, so the lists
// of shared shapes stay short (a walk of n keys with attributes copies at most this many bytes
// per shape).
inline constexpr uint32_t kMaxTreeAttributes = 64;
// The shape word after `key` with attribute kind `kind` (0: plain data) is appended to shape
// word `word` (bit 31 carried over). A unique shape changes in place and keeps its word.
zw::Result<uint32_t, AllocationFailure> get_child_shape(Heap& heap, uint32_t word, uint64_t key, uint8_t kind = 0);
// The child of tree shape word `word` (extensible) for a plain data property `key`, when the
// recent-transition memo holds it; 0 otherwise. Reads only: callers fall back to get_child_shape.
uint32_t find_recent_plain_child(const Heap& heap, uint32_t word, uint64_t key);
// The shape word reached from `start` by one transition per key, key i with kind kinds[i] (kinds
// shorter than keys: plain data for the rest).
zw::Result<uint32_t, AllocationFailure> walk_keys(Heap& heap, uint32_t start, std::span<const uint64_t> keys,
                                                  std::span<const uint8_t> kinds = {});
// A copy of the attribute list of shape `s` (the source may move while the copy is used).
zw::Result<std::vector<uint8_t>, AllocationFailure> attributes_of(const Heap& heap, ObjectShape s);
// The attribute list of shape `s` with kind `kind` at `offset` (trailing plain kinds dropped).
zw::Result<std::vector<uint8_t>, AllocationFailure> attributes_with(const Heap& heap, ObjectShape s, uint32_t offset,
                                                                    uint8_t kind);
// Appends a key to a unique shape.
zw::Result<void, AllocationFailure> push_key_in_place(Heap& heap, ObjectShape s, uint64_t key);
// Gives object `o` a unique shape of its own (nothing when it has one).
zw::Result<void, AllocationFailure> make_shape_unique(Heap& heap, OrdinaryObject o);
// The ancestor of tree shape `s` with exactly `n` keys (n > 0), or none.
ObjectShape get_ancestor_shape(const Heap& heap, ObjectShape s, uint32_t n);
// The offset of `key` among the shape's keys: a scan below 32 keys, the key array's index above.
std::optional<uint32_t> find_key_offset(Heap& heap, ObjectShape s, uint64_t key);
// The index lookup of a shape of 32 keys or more.
std::optional<uint32_t> find_indexed_key_offset(Heap& heap, const ObjectShapeRecord& r, uint64_t key);
// The scan alone, for a shape of 1 to 31 keys (the record must stay in place for the call);
// callers that have checked the length call it straight.
inline std::optional<uint32_t> scan_key_offset(const Heap& heap, const ObjectShapeRecord& r, uint64_t key) {
  const uint32_t len = r.len;
  // The key array's slots straight from its class (one bounds check, for the last key).
  if (r.keys_cap == ElementArrayKey::Empty || r.keys_cap == ElementArrayKey::EmptyIntrinsic) {
    vemla::engine_fault("a shape with keys but no key array");
  }
  const Value* last = heap.key_store().size_class_of_checked(r.keys_cap).find_slot(r.keys, len - 1);
  if (!last) vemla::engine_fault("Invalid key array");
  const Value* keys = last - (len - 1);
  for (uint32_t i = 0; i < len; ++i) {
    if (keys[i].raw() == key) return i;
  }
  return std::nullopt;
}
// The offset from the shape's record (which must stay in place for the call). The scan is
// inline: every own-property lookup starts here.
inline std::optional<uint32_t> find_key_offset(Heap& heap, const ObjectShapeRecord& r, uint64_t key) {
  uint32_t len = r.len;
  if (len >= kIndexedKeyCount) {
    // The array's table when it is the one used last and long enough; else the full lookup.
    if (auto recent = heap.key_index().find_recent(r.keys_cap, r.keys, len, key)) {
      return recent->found ? std::optional<uint32_t>(recent->offset) : std::nullopt;
    }
    return find_indexed_key_offset(heap, r, key);
  }
  if (len == 0) return std::nullopt;
  return scan_key_offset(heap, r, key);
}
// Forgets the key index of a unique shape's key array (its keys moved).
void forget_key_index(Heap& heap, ObjectShape s);

}  // namespace vemla::shape
