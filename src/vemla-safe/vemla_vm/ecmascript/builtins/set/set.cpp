/*
 * Stores each set as one record index into parallel heap columns (an index table, a key vector and
 * a rehash mark), and runs lookups, insertions and removals on a view of those three. The key
 * operations normalize the key before probing, so they agree on which values are the same. An
 * insertion reuses the hash its probe found. Walks go by position in the key vector, where an
 * emptied slot reads as none.
 */
#include "vemla-safe/vemla_vm/ecmascript/builtins/set/set.h"

#include "vemla-safe/vemla_vm/ecmascript/builtins/map/keyed_table.h"
#include "vemla-safe/vemla_vm/heap/kind_records_create.h"

namespace vemla::set {

namespace {

// What a new entry adds to the heap's count between collections (its word and its share of the
// index).
constexpr uint64_t kEntryCharge = 16;

size_t at(const Heap& heap, Set s) { return heap.record_index(s, heap.kinds().sets.size(), "Set"); }

keyed::KeyedTableRef ref(const Heap& heap, Set s) {
  // The const is dropped because a read such as size may still have to rehash the index through
  // this view.
  SetColumns& c = const_cast<Heap&>(heap).kinds().sets;
  size_t i = at(heap, s);
  return keyed::KeyedTableRef{c.tables[i], c.keys[i], c.rehash[i]};
}

}  // namespace

Set create(Heap& heap) { return records::create_set(heap); }

bool has(const Heap& heap, Set s, Value key) {
  return keyed::find(heap, ref(heap, s), keyed::normalize_key(heap, key)).has_value();
}

void add(Heap& heap, Set s, Value key) {
  key = keyed::normalize_key(heap, key);
  keyed::KeyedTableRef t = ref(heap, s);
  const keyed::Probe found = keyed::probe(heap, t, key);
  if (found.position) return;
  keyed::insert_new(heap, t, key, found.hash);
  heap.charge(kEntryCharge);
}

void clear(Heap& heap, Set s) {
  keyed::KeyedTableRef t = ref(heap, s);
  t.table.clear();
  // Slots are blanked, not dropped: after clearing three entries, length is still 3 and the next
  // new key goes to position 3.
  for (Value& k : t.keys) k = Value();
}

uint64_t length(const Heap& heap, Set s) { return heap.kinds().sets.keys[at(heap, s)].size(); }

std::optional<Value> value_at(const Heap& heap, Set s, uint64_t position) {
  const Value v = heap.kinds().sets.keys[at(heap, s)][position];
  if (!v.is_some()) return std::nullopt;
  return v;
}

void bulk_fill(Heap& heap, Set s, std::span<const Value> values) {
  keyed::KeyedTableRef t = ref(heap, s);
  // 1. Room for every value, in the vector and in the index.
  heap.grow([&] { t.keys.reserve(t.keys.size() + values.size()); });
  keyed::reserve(heap, t, values.size());
  // 2. Add each value in order.
  for (Value v : values) {
    const Value key = keyed::normalize_key(heap, v);
    const keyed::Probe found = keyed::probe(heap, t, key);
    // A value already in the set, or repeated in the input, keeps its first position.
    if (found.position) continue;
    keyed::insert_new(heap, t, key, found.hash);
  }
}

bool remove(Heap& heap, Set s, Value key) {
  keyed::KeyedTableRef t = ref(heap, s);
  const keyed::Probe found = keyed::probe(heap, t, keyed::normalize_key(heap, key));
  if (!found.position) return false;
  keyed::erase(t, found);
  return true;
}

uint32_t size(const Heap& heap, Set s) {
  keyed::KeyedTableRef t = ref(heap, s);
  keyed::rehash_if_needed(heap, t);
  return t.table.len();
}

bool needs_rehash(const Heap& heap, Set s) { return heap.kinds().sets.rehash[at(heap, s)] != 0; }

}  // namespace vemla::set
