// FinalizationRegistry operations and collections: unregistering by token, held values of dead
// targets waiting for a cleanup job (or released where none runs), a dead token losing only its
// token, and the waiting list emptied by the job that takes it.

#include "vemla-safe/vemla_vm/ecmascript/builtins/finalization_registry/finalization_registry.h"

#include <gtest/gtest.h>

#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla {
namespace {

Value registry_object(Heap& heap) { return Value::heap(ValueTag::Object, heap.create_object(ObjectShape::from_id(1), {}).id()); }

void collect(Heap& heap) {
  GcScope gc = heap.gc_scope();
  heap_gc(heap, gc, {});
}

TEST(FinalizationRegistryOperations, RegisterUnregisterAndCleanup) {
  Heap heap;
  heap.kinds().finalization_cleanup_runs = true;
  Global fr(heap, Value::heap(ValueTag::FinalizationRegistry,
                              finalization_registry::create(heap, Value::undefined(), Realm()).id()));
  auto reg = [&] { return FinalizationRegistry::from_id(fr.get(heap).heap_id()); };
  Global target(heap, registry_object(heap));
  Global token(heap, registry_object(heap));
  // Two registrations share a token; unregistering removes both, and a second time nothing.
  ASSERT_TRUE(finalization_registry::register_target(heap, reg(), target.get(heap).raw(), Value::integer(1),
                                                     token.get(heap).raw()));
  ASSERT_TRUE(finalization_registry::register_target(heap, reg(), registry_object(heap).raw(), Value::integer(2),
                                                     token.get(heap).raw()));
  EXPECT_TRUE(finalization_registry::unregister(heap, reg(), token.get(heap).raw()));
  EXPECT_FALSE(finalization_registry::unregister(heap, reg(), token.get(heap).raw()));
  EXPECT_FALSE(finalization_registry::unregister(heap, reg(), 0));
  EXPECT_EQ(finalization_registry::registration_count(heap, reg()), 0u);
  // A live target whose token dies keeps its registration without the token; a dead target's
  // held value waits for the cleanup job, which takes the list.
  ASSERT_TRUE(finalization_registry::register_target(heap, reg(), target.get(heap).raw(), Value::integer(3),
                                                     registry_object(heap).raw()));
  ASSERT_TRUE(finalization_registry::register_target(heap, reg(), registry_object(heap).raw(), Value::integer(4), 0));
  collect(heap);
  ASSERT_EQ(finalization_registry::registration_count(heap, reg()), 1u);
  const Registration& left = heap.kinds().finalization_registries.registrations[reg().index()][0];
  EXPECT_EQ(left.target, target.get(heap).raw());
  EXPECT_EQ(left.token, 0u);
  EXPECT_TRUE(finalization_registry::has_waiting(heap, reg()));
  EXPECT_EQ(finalization_registry::take_waiting(heap, reg()), std::vector<Value>{Value::integer(4)});
  EXPECT_FALSE(finalization_registry::has_waiting(heap, reg()));
  // Once the last target died, nothing is registered.
  (void)target.take(heap);
  collect(heap);
  EXPECT_EQ(finalization_registry::registration_count(heap, reg()), 0u);
  EXPECT_EQ(finalization_registry::take_waiting(heap, reg()), std::vector<Value>{Value::integer(3)});
}

}  // namespace
}  // namespace vemla
