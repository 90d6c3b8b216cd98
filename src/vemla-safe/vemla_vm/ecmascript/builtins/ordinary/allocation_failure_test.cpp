// Storage failures carry their reason to the agent, which turns them into its error: a RangeError
// that names the reason, or, with out-of-memory made fatal under a heap limit, the end of the
// script. Never the end of the process.

#include <gtest/gtest.h>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/heap/element_array/element_array.h"

namespace vemla {
namespace {

TEST(AllocationFailure, TheAgentTurnsItIntoItsError) {
  struct Case {
    AllocationFailure failure;
    bool fatal;
    const char* message;
  };
  const Case cases[] = {
      {AllocationFailure::capacity_overflow(), false,
       "memory allocation failed because the computed capacity exceeded the collection's maximum"},
      {AllocationFailure::allocator_error(), false,
       "memory allocation failed because the memory allocator returned an error"},
      {AllocationFailure::allocator_error(), true, "Script terminated: out of memory"},
  };
  for (const Case& c : cases) {
    HostHooks hooks;
    Agent agent(AgentOptions{}, hooks);
    if (c.fatal) {
      agent.set_heap_limit(1 << 20);
      agent.out_of_memory_fatal = true;
    }
    JsError e = agent.throw_allocation_exception(c.failure);
    EXPECT_EQ(agent.error_message(e), c.message);
    EXPECT_EQ(agent.should_terminate(), c.fatal) << c.message;
  }
}

// A request past what a size class can hold is a capacity overflow, reported with nothing changed.
TEST(AllocationFailure, ElementStorageReportsItsReason) {
  ElementArrayStore store;
  auto made = store.allocate(ElementArrayKey::E32, {});
  ASSERT_TRUE(made);
  auto grown = store.reserve_in_place(ElementArrayKey::E32, *made, uint64_t{1} << 62);
  ASSERT_FALSE(grown);
  EXPECT_EQ(grown.error().reason, AllocationFailureReason::CapacityOverflow);
  EXPECT_TRUE(store.reserve_in_place(ElementArrayKey::E32, *made, 4));
}

}  // namespace
}  // namespace vemla
