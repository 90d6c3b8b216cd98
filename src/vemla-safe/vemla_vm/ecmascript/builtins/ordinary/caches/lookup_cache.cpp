/*
 * Remembers, per property key, where objects of a given shape find that key: in their own slots,
 * on a prototype, or nowhere. A key's id leads to a chain of four-entry records; a small front
 * table and then the by_key map turn the key into that id. Inserts fill free entries, lengthen the
 * chain up to a limit and then overwrite in turn. The functions in caches repair or drop entries
 * when objects change, since an entry on a prototype or for a missing key depends on the whole
 * chain. Ids are record indices plus one, with 0 for none.
 */
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/caches/lookup_cache.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/shape/shape.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

namespace vemla {

namespace {

// The front cache slot of a key: the top 6 bits of a multiplicative hash of its word.
uint32_t front_slot(uint64_t key) { return static_cast<uint32_t>((key * 0x9E3779B97F4A7C15ull) >> 58); }

// Holders and prototype links are kept as raw value words, so an object has to be put in this form
// before it can be compared with them.
uint64_t object_word(OrdinaryObject o) { return Value::heap(ValueTag::Object, o.id()).raw(); }

// A zero shape is what marks an entry as free, since 0 is a valid offset. The record stays linked,
// and insert later reuses the hole. The index here is zero-based, unlike a cache id.
void free_entry(LookupCaches& c, uint32_t record, int e) {
  c.records[record].shapes[e] = 0;
  c.records[record].offsets[e] = 0;
  c.records[record].classes[e] = 0;
  c.holders[record].holders[e] = 0;
}

// Calls f(record index, entry) for every used entry of the chain that starts at `first`.
template <typename F>
void for_each_entry(LookupCaches& c, uint32_t first, F&& f) {
  for (uint32_t r = first; r != 0; r = c.records[r - 1].next) {
    for (int e = 0; e < 4; ++e) {
      // Freed entries can lie before used ones, so a free entry is skipped and does not end the
      // walk.
      if (c.records[r - 1].shapes[e] != 0) f(r - 1, e);
    }
  }
}

// Whether the prototype chain that starts at the prototype of shape word `word` reaches the
// object `target`. Answers are memoised per object for one invalidation, so many shapes over
// one long chain cost one walk; a repeated object ends a walk.
class ChainReach {
 public:
  // The memo holds answers for the prototype links as they stand, so an instance must not outlive
  // a change to them.
  ChainReach(const Heap& heap, uint64_t target) : heap_(heap), target_(target) {}
  bool from_shape(uint32_t word) {
    return from(heap_.shape(ObjectShape::from_id(shape_id_of(word))).prototype);
  }

 private:
  // The outcome holds for each object walked, because all of them lead to the same end. With A ->
  // B -> target, both A and B are stored as true, and a later shape whose prototype is B is
  // answered at once. Reaching the end, a cycle or an object of another kind stores false.
  bool from(uint64_t start) {
    std::vector<uint64_t> walked;
    std::unordered_set<uint64_t> seen;
    bool answer = false;
    for (uint64_t p = start; p != 0;) {
      if (p == target_) {
        answer = true;
        break;
      }
      auto known = memo_.find(p);
      if (known != memo_.end()) {
        answer = known->second;
        break;
      }
      if (!seen.insert(p).second) break;  // a repeated object: the walk ends
      walked.push_back(p);
      Value v = Value::from_raw(p);
      if (v.tag() != ValueTag::Object) break;  // another kind: its prototype is not told here
      const ObjectRecord& o = heap_.object(OrdinaryObject::from_id(v.heap_id()));
      p = heap_.shape(o.shape_handle()).prototype;
    }
    for (uint64_t w : walked) memo_[w] = answer;
    return answer;
  }
  const Heap& heap_;
  uint64_t target_;
  std::unordered_map<uint64_t, bool> memo_;
};

// Room for one more record in the three parallel vectors, growing geometrically.
void reserve_record(Heap& heap, LookupCaches& c) {
  // The three vectors must stay equally long, because one index serves them all. Reserving in all
  // of them before anything is appended means a failed allocation cannot leave one longer than the
  // others.
  if (c.records.size() < c.records.capacity() && c.holders.size() < c.holders.capacity() &&
      c.chains.size() < c.chains.capacity()) {
    return;
  }
  size_t want = c.records.size() < 8 ? 16 : c.records.size() * 2;
  heap.grow([&] {
    c.records.reserve(want);
    c.holders.reserve(want);
    c.chains.reserve(want);
  });
}

}  // namespace

// A key may sit in its own front slot or in the neighbour whose number differs in the lowest bit,
// such as 6 and 7. When only the map knows the key, it takes its own slot and the previous
// occupant moves to the neighbour.
PropertyLookupCache PropertyLookupCache::get(Heap& heap, PropertyKey key) {
  LookupCaches& c = heap.lookup_caches();
  uint32_t e = front_slot(key.raw());
  if (c.front[e].key == key.raw()) return from_id(c.front[e].cache);
  if (c.front[e ^ 1].key == key.raw()) return from_id(c.front[e ^ 1].cache);
  const uint32_t at = c.by_key.find(key.raw());
  if (at == 0) return PropertyLookupCache();
  c.front[e ^ 1] = c.front[e];
  c.front[e] = LookupCacheFrontEntry{key.raw(), at};
  return from_id(at);
}

// A key gets a cache here only when it is read again while its mark is still in place, so a key
// read once leaves no record behind. Two keys sharing a mark slot displace each other: reads of A,
// B, A create nothing. At the record limit existing caches are still found, but no new ones are
// made.
PropertyLookupCache PropertyLookupCache::get_for_repeated_read(Heap& heap, PropertyKey key) {
  if (PropertyLookupCache found = get(heap, key)) return found;
  LookupCaches& c = heap.lookup_caches();
  uint64_t& seen = c.uncached_reads[front_slot(key.raw()) & (c.uncached_reads.size() - 1)];
  if (seen != key.raw() || c.records.size() >= kMaxRepeatedKeyRecords) {
    seen = key.raw();
    return PropertyLookupCache();
  }
  seen = 0;
  return get_or_create(heap, key);
}

PropertyLookupCache PropertyLookupCache::get_or_create(Heap& heap, PropertyKey key) {
  if (PropertyLookupCache found = get(heap, key)) return found;
  LookupCaches& c = heap.lookup_caches();
  VEMLA_CHECK(c.records.size() < UINT32_MAX - 1, "lookup cache records full");
  // Room is made in the vectors and in the map before either is changed, so a failure to grow
  // cannot leave a record that no key leads to.
  reserve_record(heap, c);
  if (c.by_key.full()) heap.grow([&] { c.by_key.grow(); });
  c.records.emplace_back();
  c.holders.emplace_back();
  c.chains.push_back(PropertyLookupCacheChain{1, 0});
  // Taken after the append, the size is the new index plus one, which is the id.
  uint32_t id = static_cast<uint32_t>(c.records.size());
  c.by_key.insert(key.raw(), id);
  heap.count_bytes(sizeof(PropertyLookupCacheRecord) + sizeof(PropertyLookupCacheHolders) + 24);
  uint32_t e = front_slot(key.raw());
  c.front[e ^ 1] = c.front[e];
  c.front[e] = LookupCacheFrontEntry{key.raw(), id};
  return from_id(id);
}

// Takes the first free entry along the key's chain. With `once`, meeting the same shape word
// before that point ends the call; without it, no earlier entry is looked for.
void PropertyLookupCache::insert(Heap& heap, uint32_t shape_word, uint16_t offset_word, uint64_t holder,
                                 uint8_t values_class, bool once) const {
  VEMLA_CHECK(shape_id_of(shape_word) != 0, "a cache entry without a shape");
  // A watched holder's own entry for its watched key is never recorded: a cached store through
  // it would write the value without the watch seeing it.
  if ((offset_word & (kCacheMissingBit | kCacheHolderBit)) == 0 && heap.refuses_own_entry(id_, shape_word)) return;
  LookupCaches& c = heap.lookup_caches();
  uint32_t last = id_;
  for (uint32_t r = id_; r != 0; r = c.records[r - 1].next) {
    last = r;
    PropertyLookupCacheRecord& rec = c.records[r - 1];
    for (int e = 0; e < 4; ++e) {
      if (once && rec.shapes[e] == shape_word) return;
      if (rec.shapes[e] == 0) {
        rec.shapes[e] = shape_word;
        rec.offsets[e] = offset_word;
        rec.classes[e] = values_class;
        c.holders[r - 1].holders[e] = holder;
        return;
      }
    }
  }
  uint32_t record;
  int entry;
  if (c.chains[id_ - 1].records < kMaxCacheRecords) {
    // A new record at the end of the chain.
    reserve_record(heap, c);
    c.records.emplace_back();
    c.holders.emplace_back();
    // An overflow record gets a chain slot it does not use, so that the slot of a key created
    // later still sits at its id minus one. The length and cursor are kept in the first record's
    // slot.
    c.chains.emplace_back();
    record = static_cast<uint32_t>(c.records.size());
    c.records[last - 1].next = record;
    ++c.chains[id_ - 1].records;
    heap.count_bytes(sizeof(PropertyLookupCacheRecord) + sizeof(PropertyLookupCacheHolders));
    entry = 0;
  } else {
    // The chain is full: overwrite entries in turn.
    PropertyLookupCacheChain& chain = c.chains[id_ - 1];
    // The cursor numbers the entries of the whole chain: 6 means one link past the first record,
    // entry 2. It wraps after the last entry, so the oldest overwrite is replaced first.
    uint32_t target = chain.cursor / 4;
    entry = chain.cursor % 4;
    chain.cursor = static_cast<uint16_t>((chain.cursor + 1) % (kMaxCacheRecords * 4));
    record = id_;
    for (uint32_t i = 0; i < target; ++i) record = c.records[record - 1].next;
  }
  // The reference is taken only now, because adding a record may have moved the vector.
  PropertyLookupCacheRecord& rec = c.records[record - 1];
  rec.shapes[entry] = shape_word;
  rec.offsets[entry] = offset_word;
  rec.classes[entry] = values_class;
  c.holders[record - 1].holders[entry] = holder;
}

namespace {

// The class byte of an own entry: the values class of a tree shape, 0 for a unique shape (its
// class changes in place) and for EmptyIntrinsic.
uint8_t own_class_byte(const Heap& heap, uint32_t shape_word) {
  ObjectShape s = ObjectShape::from_id(shape_id_of(shape_word));
  ElementArrayKey cap = heap.shape(s).values_cap;
  return shape::is_unique(heap, s) || cap == ElementArrayKey::EmptyIntrinsic ? 0 : static_cast<uint8_t>(cap);
}

}  // namespace

void PropertyLookupCache::insert_own(Heap& heap, uint32_t shape_word, uint32_t offset) const {
  // The offset shares a 16-bit word with the flag bits. A larger one is left uncached, as the cast
  // would cut it or confuse it with a flag.
  if (offset > kMaxCachedOffset) return;
  insert(heap, shape_word, static_cast<uint16_t>(offset), 0, own_class_byte(heap, shape_word), false);
}

void PropertyLookupCache::insert_own_once(Heap& heap, uint32_t shape_word, uint32_t offset) const {
  if (offset > kMaxCachedOffset) return;
  insert(heap, shape_word, static_cast<uint16_t>(offset), 0, own_class_byte(heap, shape_word), true);
}

// The offset counts in the holder's slots, not in those of the object being read, so the holder's
// word must be stored beside it.
void PropertyLookupCache::insert_on_prototype(Heap& heap, uint32_t shape_word, uint32_t offset, uint64_t holder) const {
  if (offset > kMaxCachedOffset) return;
  insert(heap, shape_word, static_cast<uint16_t>(offset | kCacheHolderBit), holder, 0, false);
}

// Such an entry holds only while no object on the chain gains the key; invalidate_property
// corrects it when one does.
void PropertyLookupCache::insert_missing(Heap& heap, uint32_t shape_word) const {
  insert(heap, shape_word, kCacheMissingBit, 0, 0, false);
}

uint32_t PropertyLookupCache::record_count(const Heap& heap) const {
  return id_ == 0 ? 0 : heap.lookup_caches().chains[id_ - 1].records;
}

namespace caches {

// Handles x having `key` at `offset`, where `word` is x's shape word. Entries that looked past x
// are redirected to it: if o inherits from x and had found the key on a holder above x, its entry
// now names x. Own entries stay, as nothing on a prototype can shadow them. The epoch is bumped
// even when the key has no cache.
void invalidate_property(Heap& heap, OrdinaryObject x, uint32_t word, PropertyKey key, uint32_t offset) {
  heap.bump_epoch();
  LookupCaches& c = heap.lookup_caches();
  const uint32_t at = c.by_key.find(key.raw());
  if (at == 0) return;
  uint64_t xw = object_word(x);
  ChainReach reach(heap, xw);
  // The objects above x: a holder among them is now shadowed by x.
  std::vector<uint64_t> above;
  {
    uint64_t p = heap.shape(ObjectShape::from_id(shape_id_of(word))).prototype;
    std::unordered_set<uint64_t> seen;
    while (p != 0 && Value::from_raw(p).tag() == ValueTag::Object && p != xw) {
      if (!seen.insert(p).second) break;
      above.push_back(p);
      p = heap.shape(heap.object(OrdinaryObject::from_id(Value::from_raw(p).heap_id())).shape_handle()).prototype;
    }
    std::sort(above.begin(), above.end());
  }
  for_each_entry(c, at, [&](uint32_t r, int e) {
    PropertyLookupCacheRecord& rec = c.records[r];
    uint32_t s = rec.shapes[e];
    uint16_t w = rec.offsets[e];
    bool own_entry = (w & (kCacheMissingBit | kCacheHolderBit)) == 0;
    if (own_entry) return;
    if (w & kCacheHolderBit) {
      uint64_t h = c.holders[r].holders[e];
      // A holder that is not above x is found before x is reached, or on a chain without x, so the
      // entry remains right.
      if (!std::binary_search(above.begin(), above.end(), h)) return;
    }
    if (shape_id_of(s) != shape_id_of(word) && !reach.from_shape(s)) return;
    if (offset > kMaxCachedOffset) {
      free_entry(c, r, e);
    } else if (shape_id_of(s) == shape_id_of(word)) {
      // Writing the whole word also clears the missing or holder bit, turning the entry into an
      // own one.
      rec.offsets[e] = static_cast<uint16_t>(offset);
      c.holders[r].holders[e] = 0;
    } else {
      rec.offsets[e] = static_cast<uint16_t>(offset | kCacheHolderBit);
      c.holders[r].holders[e] = xw;
    }
  });
}

// Covers one key and one shape; holder and missing entries of that shape stay, and the epoch is
// not bumped.
void forget_own_entries(Heap& heap, PropertyLookupCache cache, uint32_t word) {
  if (!cache) return;
  LookupCaches& c = heap.lookup_caches();
  for_each_entry(c, cache.id(), [&](uint32_t r, int e) {
    const uint16_t w = c.records[r].offsets[e];
    if ((w & (kCacheMissingBit | kCacheHolderBit)) == 0 && shape_id_of(c.records[r].shapes[e]) == shape_id_of(word)) {
      free_entry(c, r, e);
    }
  });
}

// Drops, for all keys, the entries that read o's slots from `offset` on, whether as own entries or
// with o as holder. With offset 2, entries for slots 0 and 1 survive.
void forget_from_unique(Heap& heap, OrdinaryObject o, uint32_t word, uint32_t offset) {
  heap.bump_epoch();
  if (offset > kMaxCachedOffset) return;
  LookupCaches& c = heap.lookup_caches();
  uint64_t ow = object_word(o);
  for (size_t r = 0; r < c.records.size(); ++r) {
    for (int e = 0; e < 4; ++e) {
      uint32_t s = c.records[r].shapes[e];
      uint16_t w = c.records[r].offsets[e];
      // A missing entry names no slot, so it cannot refer to a moved one.
      if (s == 0 || (w & kCacheMissingBit)) continue;
      if ((w & kCacheOffsetMask) < offset) continue;
      bool holder_is_o = (w & kCacheHolderBit) && c.holders[r].holders[e] == ow;
      bool own_of_o = !(w & kCacheHolderBit) && shape_id_of(s) == shape_id_of(word);
      if (holder_is_o || own_of_o) free_entry(c, static_cast<uint32_t>(r), e);
    }
  }
}

// Drops what was learned by looking beyond o: holder and missing entries of o's shape and of
// shapes whose chain reaches o. Own entries do not depend on prototypes and stay. The walk stops
// at o, so o's own prototype link plays no part in the test.
void forget_through(Heap& heap, OrdinaryObject o, uint32_t word) {
  heap.bump_epoch();
  LookupCaches& c = heap.lookup_caches();
  ChainReach reach(heap, object_word(o));
  for (size_t r = 0; r < c.records.size(); ++r) {
    for (int e = 0; e < 4; ++e) {
      uint32_t s = c.records[r].shapes[e];
      uint16_t w = c.records[r].offsets[e];
      if (s == 0 || (w & (kCacheMissingBit | kCacheHolderBit)) == 0) continue;
      if (shape_id_of(s) == shape_id_of(word) || reach.from_shape(s)) free_entry(c, static_cast<uint32_t>(r), e);
    }
  }
}

}  // namespace caches
}  // namespace vemla
