/*
 * Keeps a Map as parallel key and value columns plus an index from key to position, where one
 * position names the same entry in both columns. Each call turns the Map handle into a record
 * index, and lookups then normalise the key and probe the index. Removing and clearing blank
 * entries in place and shift nothing, so a walk by position stays valid while the Map changes.
 * Every path that appends a key must append its value too, or the columns fall out of step.
 */
#include "vemla-safe/vemla_vm/ecmascript/builtins/map/map.h"

#include "vemla-safe/vemla_vm/ecmascript/builtins/map/keyed_table.h"
#include "vemla-safe/vemla_vm/heap/kind_records_create.h"

namespace vemla::map {

namespace {

// What a new entry adds to the heap's count between collections (a key and a value word, and
// its share of the index).
constexpr uint64_t kEntryCharge = 24;

size_t at(const Heap& heap, Map m) { return heap.record_index(m, heap.kinds().maps.size(), "Map"); }

// The key table is rebuilt lazily even by readers: the rebuild changes no entry, only the index.
keyed::KeyedTableRef ref_at(const Heap& heap, size_t i) {
  // The view holds references into the record's columns, not copies, so callers change the Map
  // itself through it.
  MapColumns& c = const_cast<Heap&>(heap).kinds().maps;
  return keyed::KeyedTableRef{c.tables[i], c.keys[i], c.rehash[i]};
}
keyed::KeyedTableRef ref(const Heap& heap, Map m) { return ref_at(heap, at(heap, m)); }

}  // namespace

Map create(Heap& heap) { return records::create_map(heap); }

std::optional<Value> get(const Heap& heap, Map m, Value key) {
  const size_t i = at(heap, m);
  auto position = keyed::find(heap, ref_at(heap, i), keyed::normalize_key(heap, key));
  if (!position) return std::nullopt;
  return heap.kinds().maps.values[i][*position];
}

bool has(const Heap& heap, Map m, Value key) {
  return keyed::find(heap, ref(heap, m), keyed::normalize_key(heap, key)).has_value();
}

void set(Heap& heap, Map m, Value key, Value value) {
  key = keyed::normalize_key(heap, key);
  const size_t i = at(heap, m);
  keyed::KeyedTableRef t = ref_at(heap, i);
  std::vector<Value>& values = heap.kinds().maps.values[i];
  // On a hit the entry keeps its position; on a miss the probe's hash goes to insert_new, so the
  // key is not hashed twice.
  const keyed::Probe found = keyed::probe(heap, t, key);
  if (found.position) {
    values[*found.position] = value;
    return;
  }
  // Room for the value comes before the key goes in: the push_back below cannot reallocate, and a
  // failed growth here leaves both columns the same length.
  heap.grow([&] { keyed::reserve_one(values); });
  keyed::insert_new(heap, t, key, found.hash);
  values.push_back(value);
  heap.charge(kEntryCharge);
}

void clear(Heap& heap, Map m) {
  MapColumns& c = heap.kinds().maps;
  size_t i = at(heap, m);
  c.tables[i].clear();
  // The columns keep their length. After three sets and a clear, length is 3, size is 0 and the
  // next new key takes position 3.
  for (Value& k : c.keys[i]) k = Value();
  for (Value& v : c.values[i]) v = Value();
}

uint64_t length(const Heap& heap, Map m) { return heap.kinds().maps.keys[at(heap, m)].size(); }

std::optional<std::pair<Value, Value>> entry_at(const Heap& heap, Map m, uint64_t position) {
  const MapColumns& c = heap.kinds().maps;
  size_t i = at(heap, m);
  const Value k = c.keys[i][position];
  if (!k.is_some()) return std::nullopt;
  return std::make_pair(k, c.values[i][position]);
}

void bulk_fill(Heap& heap, Map m, std::span<const Value> keys, std::span<const Value> values) {
  keyed::KeyedTableRef t = ref(heap, m);
  std::vector<Value>& vals = heap.kinds().maps.values[at(heap, m)];
  // 1. Room for every pair, in the vectors and in the index.
  heap.grow([&] {
    vals.reserve(vals.size() + keys.size());
    t.keys.reserve(t.keys.size() + keys.size());
  });
  keyed::reserve(heap, t, keys.size());
  // 2. Add each pair in order.
  for (size_t n = 0; n < keys.size(); ++n) {
    const Value key = keyed::normalize_key(heap, keys[n]);
    const keyed::Probe found = keyed::probe(heap, t, key);
    // A repeated key overwrites its first entry: (a,1), (b,2), (a,3) leaves a with 3 at position 0
    // and b with 2 at position 1.
    if (found.position) {
      vals[*found.position] = values[n];
      continue;
    }
    keyed::insert_new(heap, t, key, found.hash);
    vals.push_back(values[n]);
  }
}

bool remove(Heap& heap, Map m, Value key) {
  const size_t i = at(heap, m);
  keyed::KeyedTableRef t = ref_at(heap, i);
  const keyed::Probe found = keyed::probe(heap, t, keyed::normalize_key(heap, key));
  if (!found.position) return false;
  keyed::erase(t, found);
  heap.kinds().maps.values[i][*found.position] = Value();
  return true;
}

uint32_t size(const Heap& heap, Map m) {
  MapColumns& c = const_cast<Heap&>(heap).kinds().maps;
  size_t i = at(heap, m);
  // Live entries are counted by the index because the key column also holds blanks: three sets and
  // one remove give size 2, length 3.
  keyed::rehash_if_needed(heap, keyed::KeyedTableRef{c.tables[i], c.keys[i], c.rehash[i]});
  return c.tables[i].len();
}

bool needs_rehash(const Heap& heap, Map m) { return heap.kinds().maps.rehash[at(heap, m)] != 0; }

}  // namespace vemla::map
