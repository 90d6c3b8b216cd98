// The cache readers: hits on own and prototype properties, a flag-only shape-word mismatch
// misses, absent properties read undefined, writes to read-only properties miss.

#include <gtest/gtest.h>

#include "vemla-safe/vemla_vm/ecmascript/types/object/cache_fast_paths.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/test_realm.h"

namespace vemla {
namespace {

TEST(CacheFastPaths, HitsMissesAndWrites) {
  HostHooks hooks;
  Agent agent(AgentOptions{}, hooks);
  Intrinsics in = testing_realm::enter_test_realm(agent);
  Heap& heap = agent.heap();
  PropertyKey x = PropertyKey::from_str(heap, "x");
  PropertyKey ro = PropertyKey::from_str(heap, "ro");
  PropertyKey none = PropertyKey::from_str(heap, "none");
  auto proto = *ordinary::create_object(heap, in.object_prototype(), {});
  ASSERT_TRUE(*ordinary::define_own_property(heap, proto, ro,
                                             ordinary::PropertyDescriptor{Value::integer(5), false, std::nullopt, std::nullopt, true, true}));
  auto o = *ordinary::create_object(heap, proto, {});
  ASSERT_TRUE(*ordinary::create_data_property(heap, o, x, Value::integer(1)));
  PropertyLookupCache cx = PropertyLookupCache::get_or_create(heap, x);
  PropertyLookupCache cro = PropertyLookupCache::get_or_create(heap, ro);
  PropertyLookupCache cnone = PropertyLookupCache::get_or_create(heap, none);
  // Nothing recorded yet: misses.
  EXPECT_EQ(cache_fast_paths::find_value(heap, o, cx), std::nullopt);
  (void)ordinary::get(heap, o, x, cx);
  (void)ordinary::get(heap, o, ro, cro);
  (void)ordinary::get(heap, o, none, cnone);
  EXPECT_EQ(cache_fast_paths::find_value(heap, o, cx), Value::integer(1));
  EXPECT_EQ(cache_fast_paths::find_value(heap, o, cro), Value::integer(5));
  EXPECT_EQ(cache_fast_paths::find_value(heap, o, cnone), Value::undefined());
  EXPECT_EQ(cache_fast_paths::find_holder(heap, o, cro).holder, proto);
  // Writes: an own writable property is stored; an absent one says so; a holder's misses.
  EXPECT_EQ(cache_fast_paths::try_set_value(heap, o, cx, Value::integer(2)), cache_fast_paths::SetOutcome::Stored);
  EXPECT_EQ(cache_fast_paths::find_value(heap, o, cx), Value::integer(2));
  EXPECT_EQ(cache_fast_paths::try_set_value(heap, o, cnone, Value::integer(2)), cache_fast_paths::SetOutcome::Absent);
  EXPECT_EQ(cache_fast_paths::try_set_value(heap, o, cro, Value::integer(2)), cache_fast_paths::SetOutcome::Miss);
  // A read-only own property: the write misses.
  (void)ordinary::get(heap, proto, ro, cro);
  EXPECT_EQ(cache_fast_paths::try_set_value(heap, proto, cro, Value::integer(9)), cache_fast_paths::SetOutcome::Miss);
  // The same shape made non-extensible differs in the flag bit only: every reader misses.
  ordinary::prevent_extensions(heap, o);
  EXPECT_EQ(cache_fast_paths::find_value(heap, o, cx), std::nullopt);
  EXPECT_EQ(cache_fast_paths::find_holder(heap, o, cx).holder, OrdinaryObject());
  EXPECT_EQ(cache_fast_paths::try_set_value(heap, o, cx, Value::integer(3)), cache_fast_paths::SetOutcome::Miss);
}

}  // namespace
}  // namespace vemla
