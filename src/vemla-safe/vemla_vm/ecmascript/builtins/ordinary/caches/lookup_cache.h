#pragma once
// Property lookup caches: for one property key, where that key was found on objects of a given
// shape word: at an offset of the object's own values, at an offset of a holder on the
// prototype chain, or nowhere on the chain. Records hold four entries side by side; a key's
// records form a chain of at most 32 records, after which new entries overwrite old ones in
// turn. Entries stay exact because every object on a prototype chain has a unique shape: its
// in-place changes reach invalidate_property (additions), forget_from_unique (deletions) and
// forget_through (prototype changes).

#include <cstddef>
#include <cstdint>
#include <optional>

#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla {

// The handle of one key's cache: its first record's 1-based index.
class PropertyLookupCache {
 public:
  constexpr PropertyLookupCache() = default;
  static constexpr PropertyLookupCache from_id(uint32_t id) {
    PropertyLookupCache c;
    c.id_ = id;
    return c;
  }
  constexpr uint32_t id() const { return id_; }
  constexpr explicit operator bool() const { return id_ != 0; }
  friend constexpr bool operator==(PropertyLookupCache a, PropertyLookupCache b) { return a.id_ == b.id_; }

  // The cache of the key, or none (the key table only).
  static PropertyLookupCache get(Heap& heap, PropertyKey key);
  // The cache of the key, made on first use.
  static PropertyLookupCache get_or_create(Heap& heap, PropertyKey key);
  // The cache of `key` (an inline text's key word) for a computed read: made when the key was
  // read so without a cache recently and fewer than kMaxRepeatedKeyRecords records exist;
  // else none, with the key remembered as read once.
  static PropertyLookupCache get_for_repeated_read(Heap& heap, PropertyKey key);
  static constexpr size_t kMaxRepeatedKeyRecords = 8192;

  // What an entry says about objects of one shape word.
  struct Found {
    enum class Where : uint8_t { Own, Holder, Missing };
    Where where;
    uint32_t offset = 0;
    uint64_t holder = 0;  // an Object value word for Holder
    uint8_t values_class = 0;  // own entries of tree shapes: the values class (0: read the shape)
  };
  // Inline: every cached read and write starts here.
  std::optional<Found> find(const Heap& heap, uint32_t shape_word) const {
    const LookupCaches& c = heap.lookup_caches();
    for (uint32_t r = id_; r != 0; r = c.records[r - 1].next) {
      const PropertyLookupCacheRecord& rec = c.records[r - 1];
      for (int e = 0; e < 4; ++e) {
        if (rec.shapes[e] != shape_word) continue;
        uint16_t w = rec.offsets[e];
        if (w & kCacheMissingBit) return Found{Found::Where::Missing, 0, 0, 0};
        if (w & kCacheHolderBit) {
          uint64_t holder = c.holders[r - 1].holders[e];
          if (holder == 0) return std::nullopt;
          return Found{Found::Where::Holder, static_cast<uint32_t>(w & kCacheOffsetMask), holder, 0};
        }
        return Found{Found::Where::Own, static_cast<uint32_t>(w & kCacheOffsetMask), 0, rec.classes[e]};
      }
    }
    return std::nullopt;
  }

  void insert_own(Heap& heap, uint32_t shape_word, uint32_t offset) const;
  // As insert_own, unless the shape has an entry already.
  void insert_own_once(Heap& heap, uint32_t shape_word, uint32_t offset) const;
  void insert_on_prototype(Heap& heap, uint32_t shape_word, uint32_t offset, uint64_t holder) const;
  void insert_missing(Heap& heap, uint32_t shape_word) const;

  // The records of the chain (for dumps and tests).
  uint32_t record_count(const Heap& heap) const;

 private:
  void insert(Heap& heap, uint32_t shape_word, uint16_t offset_word, uint64_t holder, uint8_t values_class,
              bool once) const;
  uint32_t id_ = 0;
};

namespace caches {

// Key `key` was appended at `offset` to object `x` whose shape word `word` did not change (a
// unique shape): entries of shapes whose chain reaches x that said "missing" or named a holder
// above x now name x (or are freed when the offset cannot be cached).
void invalidate_property(Heap& heap, OrdinaryObject x, uint32_t word, PropertyKey key, uint32_t offset);
// A key at `offset` was removed from object `o` with the unique shape word `word`: entries of
// that shape, and entries with holder o, at or above the offset are freed.
void forget_from_unique(Heap& heap, OrdinaryObject o, uint32_t word, uint32_t offset);
// The own entries of the shape word `word` in `cache` are freed (none when it is the null cache).
void forget_own_entries(Heap& heap, PropertyLookupCache cache, uint32_t word);
// The prototype of object `o` (a unique shape word `word`) changed: every holder and missing
// entry of a shape whose chain passes through o is freed.
void forget_through(Heap& heap, OrdinaryObject o, uint32_t word);

}  // namespace caches
}  // namespace vemla
