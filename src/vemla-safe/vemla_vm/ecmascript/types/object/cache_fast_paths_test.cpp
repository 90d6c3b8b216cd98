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

// Accessors through the cache: a script-function getter or setter is answered and remembered; the
// memo answers only for the same holder and offset, the same collection count and epoch; a
// built-in getter and a data property answer 0.
TEST(CacheFastPaths, GetterAndSetterMemos) {
  HostHooks hooks;
  Agent agent(AgentOptions{}, hooks);
  Intrinsics in = testing_realm::enter_test_realm(agent);
  Heap& heap = agent.heap();
  // Accessor functions are never called here, so plain handle words stand for them.
  const Value getter = Value::heap(ValueTag::ECMAScriptFunction, 41);
  const Value setter = Value::heap(ValueTag::ECMAScriptFunction, 42);
  const Value builtin_getter = Value::heap(ValueTag::BuiltinFunction, in.builtin_function_base);
  PropertyKey acc = PropertyKey::from_str(heap, "acc");
  PropertyKey native = PropertyKey::from_str(heap, "native");
  PropertyKey data = PropertyKey::from_str(heap, "data");
  auto proto = *ordinary::create_object(heap, in.object_prototype(), {});
  ASSERT_TRUE(*ordinary::define_own_property(heap, proto, acc,
                                             ordinary::PropertyDescriptor{std::nullopt, std::nullopt, getter, setter, false, true}));
  ASSERT_TRUE(*ordinary::define_own_property(
      heap, proto, native, ordinary::PropertyDescriptor{std::nullopt, std::nullopt, builtin_getter, Value::undefined(), false, true}));
  auto o = *ordinary::create_object(heap, proto, {});
  ASSERT_TRUE(*ordinary::create_data_property(heap, o, data, Value::integer(1)));
  PropertyLookupCache cacc = PropertyLookupCache::get_or_create(heap, acc);
  PropertyLookupCache cnative = PropertyLookupCache::get_or_create(heap, native);
  PropertyLookupCache cdata = PropertyLookupCache::get_or_create(heap, data);
  cache_fast_paths::AccessorMemo gm, sm;
  // Nothing cached yet: 0, and the memo stays empty.
  EXPECT_EQ(cache_fast_paths::find_getter(heap, o, cacc, gm), 0u);
  EXPECT_EQ(gm.function, 0u);
  (void)ordinary::get(heap, o, acc, cacc);
  (void)ordinary::get(heap, o, native, cnative);
  (void)ordinary::get(heap, o, data, cdata);
  // The accessor's own slot is empty: the value reader misses; the getter and setter are found.
  EXPECT_EQ(cache_fast_paths::find_value(heap, o, cacc), std::nullopt);
  EXPECT_EQ(cache_fast_paths::find_getter(heap, o, cacc, gm), getter.heap_id());
  EXPECT_EQ(cache_fast_paths::find_setter(heap, o, cacc, sm), setter.heap_id());
  EXPECT_EQ(gm.holder, proto.id());
  EXPECT_EQ(sm.function, setter.heap_id());
  // A built-in getter and a data property: 0, and the memos are left as they were.
  EXPECT_EQ(cache_fast_paths::find_getter(heap, o, cnative, gm), 0u);
  EXPECT_EQ(cache_fast_paths::find_getter(heap, o, cdata, gm), 0u);
  EXPECT_EQ(gm.function, getter.heap_id());
  // A memo that matches answers without the descriptor map (a marker shows it was used) ...
  gm.function = 777;
  EXPECT_EQ(cache_fast_paths::find_getter(heap, o, cacc, gm), 777u);
  // ... but not once the epoch moved (any descriptor insertion or deletion) ...
  heap.bump_epoch();
  EXPECT_EQ(cache_fast_paths::find_getter(heap, o, cacc, gm), getter.heap_id());
  // ... nor when it was filled under another collection count, or for another offset.
  gm.function = 777;
  gm.gc_count = heap.gc_count() + 1;
  EXPECT_EQ(cache_fast_paths::find_getter(heap, o, cacc, gm), getter.heap_id());
  gm.function = 777;
  gm.offset += 1;
  EXPECT_EQ(cache_fast_paths::find_getter(heap, o, cacc, gm), getter.heap_id());
}

}  // namespace
}  // namespace vemla
