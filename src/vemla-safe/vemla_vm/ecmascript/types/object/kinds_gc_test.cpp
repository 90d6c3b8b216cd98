// The built-in kinds' records across collections: keyed collections find every key after the
// keys moved (one rebuild), weak collections lose dead keys, weak references keep their target
// while a job runs, finalization registries release or keep the held values of dead targets,
// data views keep their side-table entries.

#include <gtest/gtest.h>

#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/builtins/map/map.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/set/set.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/object.h"
#include "vemla-safe/vemla_vm/heap/kind_records_create.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla {
namespace {

void collect(Heap& heap) {
  GcScope gc = heap.gc_scope();
  heap_gc(heap, gc, {});
}

Value new_object(Heap& heap) {
  return Value::heap(ValueTag::Object, heap.create_object(ObjectShape::from_id(1), {}).id());
}
Value new_symbol(Heap& heap) { return Value::heap(ValueTag::Symbol, heap.create_symbol({}).id()); }

TEST(ObjectHandle, SortsByKindFirst) {
  // Every ordinary object sorts before every array, whatever their indexes.
  std::vector<Object> list = {Object::make(ValueTag::Array, 1), Object::make(ValueTag::Object, 900),
                              Object::make(ValueTag::Array, 2), Object::make(ValueTag::Object, 3),
                              Object::make(ValueTag::Map, 1)};
  std::sort(list.begin(), list.end());
  std::vector<Object> want = {Object::make(ValueTag::Object, 3), Object::make(ValueTag::Object, 900),
                              Object::make(ValueTag::Array, 1), Object::make(ValueTag::Array, 2),
                              Object::make(ValueTag::Map, 1)};
  EXPECT_EQ(list, want);
  EXPECT_FALSE(Object::try_from_value(Value::integer(3)));
  EXPECT_EQ(Object::try_from_value(Value::heap(ValueTag::Map, 4))->value(), Value::heap(ValueTag::Map, 4));
}

// Keys of every kind whose hash is taken from the handle survive a collection that moves them:
// garbage made before them shifts every index down.
TEST(KeyedCollections, FindEveryKeyAfterTheKeysMoved) {
  Heap heap;
  for (int i = 0; i < 50; ++i) (void)new_object(heap), (void)new_symbol(heap);
  Global m(heap, Value::heap(ValueTag::Map, map::create(heap).id()));
  Global s(heap, Value::heap(ValueTag::Set, set::create(heap).id()));
  std::vector<Global> keys;
  for (int i = 0; i < 40; ++i) {
    Value k = i % 2 ? new_object(heap) : new_symbol(heap);
    keys.emplace_back(heap, k);
    map::set(heap, Map::from_id(m.get(heap).heap_id()), k, Value::integer(i));
    set::add(heap, Set::from_id(s.get(heap).heap_id()), k);
  }
  map::set(heap, Map::from_id(m.get(heap).heap_id()), Value::integer(7), Value::integer(-7));
  collect(heap);
  Map mm = Map::from_id(m.get(heap).heap_id());
  Set ss = Set::from_id(s.get(heap).heap_id());
  EXPECT_TRUE(map::needs_rehash(heap, mm));
  EXPECT_TRUE(set::needs_rehash(heap, ss));
  for (int i = 0; i < 40; ++i) {
    Value k = keys[i].get(heap);
    ASSERT_EQ(map::get(heap, mm, k), Value::integer(i)) << i;
    EXPECT_TRUE(set::has(heap, ss, k)) << i;
  }
  // The first lookup rebuilt each table, once.
  EXPECT_FALSE(map::needs_rehash(heap, mm));
  EXPECT_FALSE(set::needs_rehash(heap, ss));
  EXPECT_EQ(map::get(heap, mm, Value::integer(7)), Value::integer(-7));
  EXPECT_EQ(map::size(heap, mm), 41u);
  EXPECT_EQ(set::size(heap, ss), 40u);
}

TEST(KeyedCollections, ContentKeysNeverAskForARehash) {
  Heap heap;
  (void)new_object(heap);
  Global m(heap, Value::heap(ValueTag::Map, map::create(heap).id()));
  Value text = Value::heap(ValueTag::String, heap.alloc_str("a key of some length").id());
  map::set(heap, Map::from_id(m.get(heap).heap_id()), text, Value::integer(1));
  map::set(heap, Map::from_id(m.get(heap).heap_id()), Value::neg_zero(), Value::integer(2));
  collect(heap);
  Map mm = Map::from_id(m.get(heap).heap_id());
  EXPECT_FALSE(map::needs_rehash(heap, mm));
  // A second record of the same text is the same key; -0 was stored as +0.
  Value copy = Value::heap(ValueTag::String, heap.alloc_string_record("a key of some length").id());
  EXPECT_EQ(map::get(heap, mm, copy), Value::integer(1));
  EXPECT_EQ(map::get(heap, mm, Value::pos_zero()), Value::integer(2));
  EXPECT_TRUE(map::remove(heap, mm, Value::neg_zero()));
  EXPECT_FALSE(map::has(heap, mm, Value::pos_zero()));
  EXPECT_EQ(map::size(heap, mm), 1u);
}

TEST(WeakSets, DropDeadKeysAndFindMovedOnes) {
  Heap heap;
  (void)new_object(heap);
  Global ws(heap, Value::heap(ValueTag::WeakSet, records::create_weak_set(heap).id()));
  Value dead = new_object(heap);
  Global live(heap, new_object(heap));
  auto add = [&](Value k) {
    WeakSetRecord& r = heap.kinds().weak_sets[WeakSet::from_id(ws.get(heap).heap_id()).index()];
    if (r.keys.growth_left() == 0) r.keys.reserve([](uint64_t w) { return weak_key_hash(w); });
    r.keys.insert_unique(weak_key_hash(k.raw()), k.raw());
  };
  add(dead);
  add(live.get(heap));
  collect(heap);
  const WeakSetRecord& r = heap.kinds().weak_sets[WeakSet::from_id(ws.get(heap).heap_id()).index()];
  ASSERT_EQ(r.keys.len(), 1u);
  uint64_t k = live.get(heap).raw();
  EXPECT_TRUE(r.keys.find(weak_key_hash(k), [&](uint64_t w) { return w == k; }));
}

// Held values of dead targets wait for a cleanup job only where cleanup jobs run; otherwise the
// collection releases them, so registering and dropping targets cannot fill memory.
TEST(FinalizationRegistries, HeldValuesOfDeadTargets) {
  for (bool cleanup_runs : {false, true}) {
    Heap heap;
    heap.kinds().finalization_cleanup_runs = cleanup_runs;
    Global fr(heap, Value::heap(ValueTag::FinalizationRegistry,
                                records::create_finalization_registry(heap, Value::undefined(), Realm()).id()));
    Global live(heap, new_object(heap));
    Value held = Value::heap(ValueTag::String, heap.alloc_str("held value text").id());
    auto& regs = heap.kinds().finalization_registries.registrations[0];
    regs.push_back(Registration{new_object(heap).raw(), held, 0});
    regs.push_back(Registration{live.get(heap).raw(), Value::integer(5), live.get(heap).raw()});
    collect(heap);
    const auto& after = heap.kinds().finalization_registries;
    ASSERT_EQ(after.registrations[0].size(), 1u) << cleanup_runs;
    EXPECT_EQ(after.registrations[0][0].target, live.get(heap).raw());
    EXPECT_EQ(after.registrations[0][0].token, live.get(heap).raw());
    ASSERT_EQ(after.cleanup[0].waiting.size(), cleanup_runs ? 1u : 0u);
    if (cleanup_runs) {
      EXPECT_EQ(heap.string_bytes(after.cleanup[0].waiting[0]), "held value text");
    }
  }
}

// A weak reference read during a job keeps its target through every collection of that job;
// once the job ended and nothing else holds the target, the next collection clears it.
TEST(WeakRefs, KeptWhileTheJobRunsThenCleared) {
  Heap heap;
  (void)new_object(heap);  // garbage below: the target moves
  Global ref(heap, Value::heap(ValueTag::WeakRef, heap.create_weak_ref(new_object(heap)).id()));
  auto weak = [&] { return WeakRef::from_id(ref.get(heap).heap_id()); };
  collect(heap);
  Value target = heap.weak_ref_deref(weak());
  ASSERT_TRUE(target.is_some());
  EXPECT_EQ(target.heap_id(), 1u);
  collect(heap);
  EXPECT_TRUE(heap.weak_ref_deref(weak()).is_some());
  // The job ends: held weakly again, and nothing else holds it.
  heap.clear_kept_alive();
  collect(heap);
  EXPECT_FALSE(heap.weak_ref_deref(weak()).is_some());
  // A target that something else holds survives the end of the job, under its new handle.
  Global held(heap, new_object(heap));
  Global ref2(heap, Value::heap(ValueTag::WeakRef, heap.create_weak_ref(held.get(heap)).id()));
  heap.clear_kept_alive();
  collect(heap);
  EXPECT_EQ(heap.weak_ref_deref(WeakRef::from_id(ref2.get(heap).heap_id())), held.get(heap));
}

TEST(DataViews, LargeLengthsAndOffsetsFollowTheirViewAcrossMoves) {
  Heap heap;
  (void)records::create_data_view(heap);  // garbage before the kept views
  Global small(heap, Value::heap(ValueTag::DataView, records::create_data_view(heap).id()));
  Global big(heap, Value::heap(ValueTag::DataView, records::create_data_view(heap).id()));
  (void)records::create_data_view(heap);
  records::initialize_view(heap, DataView::from_id(small.get(heap).heap_id()), kNoBuffer, 16, 8);
  records::initialize_view(heap, DataView::from_id(big.get(heap).heap_id()), kNoBuffer, uint64_t{5} << 32,
                           (uint64_t{1} << 32) + 3);
  Global tracking(heap, Value::heap(ValueTag::DataView, records::create_data_view(heap).id()));
  records::initialize_view(heap, DataView::from_id(tracking.get(heap).heap_id()), kNoBuffer, std::nullopt, 0);
  collect(heap);
  DataView s = DataView::from_id(small.get(heap).heap_id());
  DataView b = DataView::from_id(big.get(heap).heap_id());
  EXPECT_EQ(s.id(), 1u);
  EXPECT_EQ(records::view_byte_length(heap, s), 16u);
  EXPECT_EQ(records::view_byte_offset(heap, s), 8u);
  EXPECT_EQ(records::view_byte_length(heap, b), uint64_t{5} << 32);
  EXPECT_EQ(records::view_byte_offset(heap, b), (uint64_t{1} << 32) + 3);
  EXPECT_EQ(records::view_byte_length(heap, DataView::from_id(tracking.get(heap).heap_id())), std::nullopt);
  EXPECT_EQ(heap.kinds().data_view_byte_lengths.entries.size(), 1u);
  // Dropping the big view drops its side-table entries at the next collection.
  (void)big.take(heap);
  collect(heap);
  EXPECT_TRUE(heap.kinds().data_view_byte_lengths.entries.empty());
  EXPECT_TRUE(heap.kinds().data_view_byte_offsets.entries.empty());
}

}  // namespace
}  // namespace vemla
