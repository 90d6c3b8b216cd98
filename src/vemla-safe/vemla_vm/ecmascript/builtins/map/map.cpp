#include "vemla-safe/vemla_vm/ecmascript/builtins/map/map.h"

#include "vemla-safe/vemla_vm/ecmascript/builtins/map/keyed_table.h"
#include "vemla-safe/vemla_vm/heap/kind_records_create.h"

namespace vemla::map {

namespace {

size_t at(const Heap& heap, Map m) { return heap.record_index(m, heap.kinds().maps.size(), "Map"); }

// The key table is rebuilt lazily even by readers: the rebuild changes no entry, only the index.
keyed::KeyedTableRef ref(const Heap& heap, Map m) {
  MapColumns& c = const_cast<Heap&>(heap).kinds().maps;
  size_t i = at(heap, m);
  return keyed::KeyedTableRef{c.tables[i], c.keys[i], c.rehash[i]};
}

}  // namespace

Map create(Heap& heap) { return records::create_map(heap); }

std::optional<Value> get(const Heap& heap, Map m, Value key) {
  auto position = keyed::find(heap, ref(heap, m), keyed::normalize_key(heap, key));
  if (!position) return std::nullopt;
  return heap.kinds().maps.values[at(heap, m)][*position];
}

bool has(const Heap& heap, Map m, Value key) {
  return keyed::find(heap, ref(heap, m), keyed::normalize_key(heap, key)).has_value();
}

void set(Heap& heap, Map m, Value key, Value value) {
  key = keyed::normalize_key(heap, key);
  keyed::KeyedTableRef t = ref(heap, m);
  std::vector<Value>& values = heap.kinds().maps.values[at(heap, m)];
  if (auto position = keyed::find(heap, t, key)) {
    values[*position] = value;
    return;
  }
  heap.grow([&] { values.reserve(values.size() + 1); });
  uint32_t position = keyed::insert_new(heap, t, key);
  values.push_back(value);
  (void)position;
}

bool remove(Heap& heap, Map m, Value key) {
  keyed::KeyedTableRef t = ref(heap, m);
  auto position = keyed::find(heap, t, keyed::normalize_key(heap, key));
  if (!position) return false;
  keyed::erase(heap, t, *position);
  heap.kinds().maps.values[at(heap, m)][*position] = Value();
  return true;
}

uint32_t size(const Heap& heap, Map m) {
  MapColumns& c = const_cast<Heap&>(heap).kinds().maps;
  size_t i = at(heap, m);
  keyed::rehash_if_needed(heap, keyed::KeyedTableRef{c.tables[i], c.keys[i], c.rehash[i]});
  return c.tables[i].len();
}

bool needs_rehash(const Heap& heap, Map m) { return heap.kinds().maps.rehash[at(heap, m)] != 0; }

}  // namespace vemla::map
