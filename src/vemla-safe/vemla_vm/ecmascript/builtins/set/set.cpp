#include "vemla-safe/vemla_vm/ecmascript/builtins/set/set.h"

#include "vemla-safe/vemla_vm/ecmascript/builtins/map/keyed_table.h"
#include "vemla-safe/vemla_vm/heap/kind_records_create.h"

namespace vemla::set {

namespace {

size_t at(const Heap& heap, Set s) { return heap.record_index(s, heap.kinds().sets.size(), "Set"); }

keyed::KeyedTableRef ref(const Heap& heap, Set s) {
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
  if (keyed::find(heap, t, key)) return;
  keyed::insert_new(heap, t, key);
}

bool remove(Heap& heap, Set s, Value key) {
  keyed::KeyedTableRef t = ref(heap, s);
  auto position = keyed::find(heap, t, keyed::normalize_key(heap, key));
  if (!position) return false;
  keyed::erase(heap, t, *position);
  return true;
}

uint32_t size(const Heap& heap, Set s) {
  keyed::KeyedTableRef t = ref(heap, s);
  keyed::rehash_if_needed(heap, t);
  return t.table.len();
}

bool needs_rehash(const Heap& heap, Set s) { return heap.kinds().sets.rehash[at(heap, s)] != 0; }

}  // namespace vemla::set
