/*
 * Exercises the realm-root table of GcAgent and the Agent behaviour behind it: context-stack
 * faults, heap growth failure, the disable_gc option and private-name exhaustion. Tests build a
 * GcAgent over one shared hooks object and reach the engine through agent(). Broken host protocol
 * is checked through fault_of, which yields the fault's text, while refusals a script or host can
 * handle come back as a failed JsResult.
 */
#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"

#include <gtest/gtest.h>

#include <string>

#include "vemla-safe/vemla_vm/ecmascript/execution/fault_of_for_tests.h"

namespace vemla {
namespace {

// Agent keeps a pointer to its hooks and calls drop_queued_jobs on them in its destructor, so they
// must outlive the agents made in the tests.
HostHooks default_hooks;

using testing_support::fault_of;

// Makes a bare handle, enough for a table that only stores handles. The tests number realms from 1
// because 0 stands for none, and an empty handle marks a free slot.
Realm realm(uint32_t id) { return Realm::from_id(id); }

TEST(GcAgent, RootsUpTo256RealmsAndRefusesThe257th) {
  GcAgent ga({}, default_hooks);
  for (uint32_t i = 0; i < 256; ++i) {
    EXPECT_TRUE(ga.has_free_realm_root());
    EXPECT_EQ(*ga.root_realm(realm(i + 1)), i);
  }
  EXPECT_FALSE(ga.has_free_realm_root());
  // The refusal is a RangeError for the host to throw; the table and every root stay as they were.
  JsResult<RealmRoot> refused = ga.root_realm(realm(999));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, ErrorKind::RangeError);
  // The refusal carries no message string value, so error_message falls back to the error's static
  // text.
  EXPECT_EQ(ga.agent().error_message(refused.error()), "Only up to 256 simultaneous Realms are supported");
  EXPECT_EQ(ga.realm_root_slots(), 256u);
  EXPECT_EQ(ga.get_realm_by_root(255), realm(256));
  // A freed slot is found again, also in a full table.
  ga.remove_realm(17);
  EXPECT_TRUE(ga.has_free_realm_root());
  // Removing a middle slot pops nothing, so the table still has 256 entries and the scan from 0
  // stops at the hole, 17.
  EXPECT_EQ(*ga.root_realm(realm(1000)), 17);
  EXPECT_FALSE(ga.root_realm(realm(1001)));
}

TEST(GcAgent, ReusesFreedSlots) {
  GcAgent small({}, default_hooks);
  for (uint32_t i = 0; i < 5; ++i) ASSERT_EQ(*small.root_realm(realm(i + 1)), i);
  small.remove_realm(3);
  EXPECT_EQ(fault_of([&] { small.get_realm_by_root(3); }), "Couldn't find Realm by RealmRoot");
  EXPECT_EQ(*small.root_realm(realm(77)), 3);
  EXPECT_EQ(small.get_realm_by_root(3), realm(77));
}

TEST(GcAgent, RemovingTheLastRootShrinksPastEmptySlots) {
  GcAgent ga({}, default_hooks);
  for (uint32_t i = 0; i < 5; ++i) ASSERT_EQ(*ga.root_realm(realm(i + 1)), i);
  ga.remove_realm(1);
  ga.remove_realm(2);
  ga.remove_realm(3);
  EXPECT_EQ(ga.realm_root_slots(), 5u);
  // Slot 4 is the last, so clearing it also pops the already empty 3, 2 and 1; the trim stops at
  // the live slot 0, leaving size 1.
  ga.remove_realm(4);
  EXPECT_EQ(ga.realm_root_slots(), 1u);
  for (RealmRoot r : {1, 2, 3, 4, 5}) {
    EXPECT_EQ(fault_of([&] { ga.get_realm_by_root(r); }), "Couldn't find Realm by RealmRoot") << int(r);
    EXPECT_EQ(fault_of([&] { ga.remove_realm(r); }), "Cannot remove a non-existing Realm") << int(r);
  }
  EXPECT_EQ(ga.get_realm_by_root(0), realm(1));
}

TEST(GcAgent, RootingOrEnteringWithContextsOnTheStackIsAFault) {
  GcAgent ga({}, default_hooks);
  ga.agent().push_execution_context(ExecutionContext::realm_only(realm(1)));
  const std::string text = "host entry or realm rooting: the execution-context stack is not empty";
  EXPECT_EQ(fault_of([&] { (void)ga.root_realm(realm(2)); }), text);
  EXPECT_EQ(fault_of([&] { ga.agent().enter_from_host(zw::StackBudget::current()); }), text);
}

TEST(Agent, RunningContextFaults) {
  GcAgent ga({}, default_hooks);
  Agent& a = ga.agent();
  EXPECT_EQ(fault_of([&] { a.current_realm(); }), "Agent is corrupted");
  EXPECT_EQ(fault_of([&] { a.get_created_realm_root(); }), "pop_execution_context: the execution-context stack is empty");
  a.push_execution_context(ExecutionContext::realm_only(realm(4)));
  a.push_execution_context(ExecutionContext::realm_only(realm(9)));
  EXPECT_EQ(a.current_realm(), realm(9));
  // This call pops realm 9's context as well as returning its realm, which is why realm 4 is
  // current afterwards.
  EXPECT_EQ(a.get_created_realm_root(), realm(9));
  EXPECT_EQ(a.current_realm(), realm(4));
}

TEST(Agent, HeapGrowthFailureIsAnEngineFaultNotTheProcessEnd) {
  GcAgent ga({}, default_hooks);
  EXPECT_EQ(fault_of([&] { ga.agent().heap().out_of_memory(); }), "out of memory");
  EXPECT_EQ(fault_of([&] { ga.agent().heap().grow([] { throw std::bad_alloc(); }); }), "out of memory");
}

TEST(Agent, DisableGcMakesTheHostCollectionANoOp) {
  GcAgent off({.disable_gc = true}, default_hooks);
  // A marker value: a recount would overwrite it, so finding it intact shows that gc() returned
  // before measuring.
  off.agent().measured_usage = 12345;
  uint64_t before = off.agent().heap().gc_count();
  off.gc();
  EXPECT_EQ(off.agent().heap().gc_count(), before);
  EXPECT_EQ(off.agent().measured_usage, 12345u);  // no measurement either

  GcAgent on({}, default_hooks);
  before = on.agent().heap().gc_count();
  on.gc();
  EXPECT_EQ(on.agent().heap().gc_count(), before + 1);
  EXPECT_GT(on.agent().measured_usage, 0u);

  // The engine's own collection ignores the option.
  GcScope gc = off.agent().heap().gc_scope();
  before = off.agent().heap().gc_count();
  // Agent::gc is called directly because disable_gc is tested only in GcAgent::gc.
  off.agent().gc(gc, {});
  EXPECT_EQ(off.agent().heap().gc_count(), before + 1);
}

TEST(Agent, PrivateNamesRunningOutIsTheOutOfMemoryOutcome) {
  GcAgent ga({}, default_hooks);
  Agent& a = ga.agent();
  // The first call hands out UINT32_MAX - 1 and moves the counter to UINT32_MAX, where the next
  // call is refused.
  a.private_name_counter = UINT32_MAX - 1;
  ASSERT_TRUE(a.next_private_name());
  auto r = a.next_private_name();
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, ErrorKind::RangeError);
  EXPECT_EQ(r.error().message, "Out of memory: private names exhausted");
  // A widget context, where out of memory ends the script.
  a.set_heap_limit(1 << 30);
  a.out_of_memory_fatal = true;
  // A refusal returns before the increment, so the counter is still at its end and the same call
  // fails again, now with the fatal outcome.
  r = a.next_private_name();
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message, "Script terminated: out of memory");
  EXPECT_EQ(a.termination, TerminationReason::OutOfMemory);
}

}  // namespace
}  // namespace vemla
