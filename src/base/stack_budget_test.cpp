#include "base/stack_budget.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/stack_thread.h"

namespace zw {
namespace {

// A thread's floor lies the reserve above the lowest address of the stack it was given, measured
// from where the thread starts (its first frame sits near the stack's top, below the thread's
// descriptor and static TLS); a stack of less than four reserves keeps a quarter of itself.
TEST(StackBudget, FloorIsTheThreadsStackEndRaisedByTheReserve) {
  constexpr uintptr_t kSlop = 64 * 1024;  // descriptor, TLS and the first frames above the entry
  const uintptr_t sizes[] = {256 * 1024, 8u << 20};
  for (uintptr_t size : sizes) {
    uintptr_t entry = 0;
    uintptr_t floor = 0;
    ASSERT_TRUE(run_on_stack(size, [&] {
      entry = StackBudget::current();
      floor = thread_stack_floor();
    }));
    const uintptr_t stack = size * kStackScale;
    const uintptr_t reserve = std::min(kStackReserve, stack / 4);
    ASSERT_NE(floor, 0u) << size;
    ASSERT_LT(floor, entry) << size;
    // entry - floor = stack - reserve - (what sits above the entry).
    EXPECT_LE(entry - floor, stack - reserve) << size;
    EXPECT_GT(entry - floor + kSlop, stack - reserve) << size;
  }
  // The main thread's too: below the caller, with the stack's room between.
  const uintptr_t here = StackBudget::current();
  ASSERT_NE(thread_stack_floor(), 0u);
  EXPECT_LT(thread_stack_floor(), here);
}

// Where a budget's floor lies: the allowance below its base, never past the thread's end; a
// budget without a base has the thread's end alone.
TEST(StackBudget, FloorIsTheAllowanceButNeverPastTheThreadsEnd) {
  const uintptr_t end = thread_stack_floor();
  const uintptr_t here = StackBudget::current();
  ASSERT_GT(here - end, 64 * 1024 * kStackScale);
  struct Case {
    StackBudget budget;
    uintptr_t floor;
  };
  const Case cases[] = {
      {StackBudget(), end},
      {StackBudget(0, 16), end},
      {StackBudget(here, 64 * 1024), here - 64 * 1024 * kStackScale},
      {StackBudget(here, here), end},
      {StackBudget(here, UINTPTR_MAX), end},
  };
  for (const Case& c : cases) EXPECT_EQ(c.budget.floor(), c.floor) << c.budget.base() << " " << c.budget.limit();
  StackBudget b;
  b.set_base(here);
  b.set_limit(4096);
  EXPECT_EQ(b.floor(), here - 4096 * kStackScale);
  EXPECT_TRUE(StackBudget(here + 8192 * kStackScale, 4096).exhausted());
  EXPECT_FALSE(StackBudget(here, 4096).exhausted());
}

}  // namespace
}  // namespace zw
