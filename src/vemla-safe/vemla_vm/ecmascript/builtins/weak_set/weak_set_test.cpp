// WeakSet operations: add is idempotent, remove answers whether the key was there, the table
// grows past its first groups; across a collection only live keys stay, under their new handles.

#include "vemla-safe/vemla_vm/ecmascript/builtins/weak_set/weak_set.h"

#include <gtest/gtest.h>

#include <vector>

#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla {
namespace {

Value new_object(Heap& heap) { return Value::heap(ValueTag::Object, heap.create_object(ObjectShape::from_id(1), {}).id()); }

TEST(WeakSetOperations, AddHasRemoveAndCollections) {
  Heap heap;
  (void)new_object(heap);  // garbage below the kept keys: they move down
  Global ws(heap, Value::heap(ValueTag::WeakSet, weak_set::create(heap).id()));
  auto set = [&] { return WeakSet::from_id(ws.get(heap).heap_id()); };
  std::vector<Global> kept;
  for (int i = 0; i < 100; ++i) {
    Value k = new_object(heap);
    ASSERT_TRUE(weak_set::add(heap, set(), k.raw()));
    if (i % 2 == 0) kept.emplace_back(heap, k);
  }
  Value symbol = Value::heap(ValueTag::Symbol, heap.create_symbol({}).id());
  Global kept_symbol(heap, symbol);
  ASSERT_TRUE(weak_set::add(heap, set(), symbol.raw()));
  ASSERT_TRUE(weak_set::add(heap, set(), symbol.raw()));
  EXPECT_EQ(weak_set::size(heap, set()), 101u);
  {
    GcScope gc = heap.gc_scope();
    heap_gc(heap, gc, {});
  }
  EXPECT_EQ(weak_set::size(heap, set()), 51u);
  for (Global& k : kept) EXPECT_TRUE(weak_set::has(heap, set(), k.get(heap).raw()));
  Value s = kept_symbol.get(heap);
  EXPECT_TRUE(weak_set::remove(heap, set(), s.raw()));
  EXPECT_FALSE(weak_set::remove(heap, set(), s.raw()));
  EXPECT_FALSE(weak_set::has(heap, set(), s.raw()));
  EXPECT_EQ(weak_set::size(heap, set()), 50u);
}

}  // namespace
}  // namespace vemla
