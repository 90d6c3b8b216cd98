#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/stack_thread.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla {
namespace {

// Hooks whose answers a test sets: a stop request and the host's memory count.
struct TestHooks : HostHooks {
  bool stop = false;
  int interrupt_calls = 0;
  std::optional<uint64_t> count;
  bool check_interrupt() override {
    ++interrupt_calls;
    return stop;
  }
  std::optional<uint64_t> allocated_bytes() override { return count; }
};

// The heap-limit state a test starts from; the budget holds a mark that shows whether it was reset.
struct LimitState {
  uint64_t limit, host_count, measured;
  bool entered_over;
};
void over_limit_state(TestHooks& hooks, Agent& a, LimitState s) {
  hooks.count = s.host_count;
  a.set_heap_limit(s.limit);
  a.measured_usage = s.measured;
  a.entered_over_limit = s.entered_over;
  a.collection_budget = 777;
}

// "" for ok, else the error's kind name and message.
std::string outcome(const JsResult<void>& r) {
  if (r) return "";
  return std::string(error_kind_name(r.error().kind)) + ": " + std::string(r.error().message);
}

TEST(Limits, AllocationAndStringCaps) {
  TestHooks hooks;
  GcAgent ga({}, hooks);
  Agent& a = ga.agent();
  EXPECT_EQ(outcome(a.check_allocation(0x80000000ull)), "");
  EXPECT_EQ(outcome(a.check_allocation(0x80000001ull)), "RangeError: Allocation too large");
  EXPECT_EQ(outcome(a.check_string_length(0x3fffffff)), "");
  EXPECT_EQ(outcome(a.check_string_length(0x40000000)), "RangeError: Invalid string length");
  EXPECT_EQ(outcome(a.check_string_size(0x40000000, 1)), "RangeError: Invalid string length");
  EXPECT_EQ(outcome(a.check_string_size(1, 0x80000001ull)), "RangeError: Allocation too large");
  EXPECT_EQ(outcome(a.check_concat_pair(0x20000000, 0x20000000)), "RangeError: Invalid string length");
  EXPECT_EQ(outcome(a.check_concat_pair(0x20000000, 0x1fffffff)), "");
  const uint64_t three[] = {0x20000000, 0x10000000, 0x10000000};
  EXPECT_EQ(outcome(a.check_concat_lengths(three)), "RangeError: Invalid string length");
  // The cap every agent starts with is the engine's: 2^30 units.
  EXPECT_EQ(Agent::kMaxStringLength, 1ull << 30);
  EXPECT_EQ(a.max_string_length(), 1ull << 30);
}

// A lowered cap moves every string test to it, and is never set under the smallest cap nor over
// the engine's own.
TEST(Limits, LoweredStringCap) {
  TestHooks hooks;
  GcAgent ga({}, hooks);
  Agent& a = ga.agent();
  ga.set_max_string_length(1u << 20);
  EXPECT_EQ(a.max_string_length(), 1u << 20);
  EXPECT_EQ(outcome(a.check_string_length((1u << 20) - 1)), "");
  EXPECT_EQ(outcome(a.check_string_length(1u << 20)), "RangeError: Invalid string length");
  EXPECT_EQ(outcome(a.check_string_size(1u << 20, 1)), "RangeError: Invalid string length");
  EXPECT_EQ(outcome(a.check_concat_pair(1u << 19, 1u << 19)), "RangeError: Invalid string length");
  EXPECT_EQ(outcome(a.check_concat_pair(1u << 19, (1u << 19) - 1)), "");
  const uint64_t three[] = {1u << 19, 1u << 18, 1u << 18};
  EXPECT_EQ(outcome(a.check_concat_lengths(three)), "RangeError: Invalid string length");
  a.set_max_string_length(1);
  EXPECT_EQ(a.max_string_length(), Agent::kMinStringLengthCap);
  a.set_max_string_length(UINT64_MAX);
  EXPECT_EQ(a.max_string_length(), Agent::kMaxStringLength);
  EXPECT_EQ(outcome(a.check_string_length(0x3fffffff)), "");
}

TEST(Limits, SmallJoinsSkipTheHeapLimit) {
  TestHooks hooks;
  hooks.count = 1u << 30;  // far over the limit
  GcAgent ga({}, hooks);
  Agent& a = ga.agent();
  a.set_heap_limit(1000);
  a.measured_usage = 1u << 30;
  EXPECT_EQ(outcome(a.check_concat_pair(2048, 2048)), "");
  EXPECT_EQ(outcome(a.check_concat_pair(0, 1u << 20)), "");
  EXPECT_EQ(outcome(a.check_concat_pair(2048, 2049)), "RangeError: Out of memory: allocation over the heap limit");
  // The join's own growth allocation decides after the cap tests.
  a.set_heap_limit(1u << 20);
  EXPECT_EQ(outcome(a.check_concat_pair(3000, 3000, 100)), "");
}

TEST(Limits, HeapLimitArithmetic) {
  const uint64_t L = 1000000;
  struct Case {
    const char* name;
    uint64_t host_count, measured, request;
    bool fatal, entered_over;
    std::string expected;
    bool budget_zero;
    TerminationReason termination;
  };
  const Case cases[] = {
      {"within the limit", 900000, 900000, 100000, false, false, "", false, TerminationReason::None},
      {"only garbage pushes it over", 999900, 999000, 500, false, false, "", true, TerminationReason::None},
      {"measured plus request over", 1200000, 900000, 200000, false, false,
       "RangeError: Out of memory: allocation over the heap limit", false, TerminationReason::None},
      {"over but entered over the limit", 1200000, 900000, 200000, false, true, "", true, TerminationReason::None},
      {"fatal, between L and 2L", 1200000, 900000, 200000, true, false, "", true, TerminationReason::None},
      {"fatal, request larger than the limit", 0, 0, L + 1, true, false, "Error: Script terminated: out of memory",
       false, TerminationReason::OutOfMemory},
      {"fatal, far over", 1900000, 900000, 200000, true, false, "Error: Script terminated: out of memory", false,
       TerminationReason::OutOfMemory},
      {"nothing requested", 5 * L, 5 * L, 0, true, false, "", false, TerminationReason::None},
  };
  for (const Case& c : cases) {
    TestHooks hooks;
    GcAgent ga({}, hooks);
    Agent& a = ga.agent();
    over_limit_state(hooks, a, {L, c.host_count, c.measured, c.entered_over});
    a.out_of_memory_fatal = c.fatal;
    EXPECT_EQ(outcome(a.check_heap_limit(c.request)), c.expected) << c.name;
    EXPECT_EQ(a.collection_budget == 0, c.budget_zero) << c.name;
    EXPECT_EQ(a.termination, c.termination) << c.name;
    if (c.termination != TerminationReason::None) {
      EXPECT_EQ(a.poll_countdown, 1u) << c.name;
    }
  }
}

TEST(Limits, CollectionBudgetFloors) {
  struct Case {
    std::optional<uint64_t> limit;
    uint64_t measured;
    std::optional<uint64_t> ratio;
    uint64_t budget;
  };
  const Case cases[] = {
      {std::nullopt, 50u << 20, std::nullopt, 0x200000},   // no limit: the collection allowance
      {100u << 20, 0, std::nullopt, 0x200000},             // plenty of headroom
      {4u << 20, 0, std::nullopt, 1u << 20},               // a quarter of the headroom
      {1u << 20, 10u << 20, std::nullopt, 256u << 10},     // far below usage: 256 KiB floor
      {1u << 20, 10u << 20, 256, 256u << 10},              // host count at ratio 256
      {1u << 20, 10u << 20, 1024, 64u << 10},              // host count at ratio 1024
      {4u << 20, 0, 512, 1u << 20},                        // half the headroom in engine bytes
  };
  for (const Case& c : cases) {
    TestHooks hooks;
    GcAgent ga({}, hooks);
    Agent& a = ga.agent();
    a.measured_usage = c.measured;
    a.memory_ratio = c.ratio;
    a.set_heap_limit(c.limit);
    EXPECT_EQ(a.collection_budget, c.budget) << c.measured << " " << c.ratio.value_or(0);
  }
}

TEST(Limits, MeasurementAfterCollection) {
  TestHooks hooks;
  GcAgent ga({}, hooks);
  Agent& a = ga.agent();
  a.entered_over_limit = true;
  ga.gc();
  EXPECT_FALSE(a.entered_over_limit);
  EXPECT_FALSE(a.memory_ratio);
  EXPECT_GT(a.measured_usage, 0u);
  EXPECT_EQ(a.collection_budget, 0x200000u);

  // The host's count sets the ratio (clamped to 256..4096) and, over the limit, ends the script.
  hooks.count = 1u << 30;
  a.set_heap_limit(1u << 20);
  ga.gc();
  EXPECT_EQ(a.measured_usage, 1u << 30);
  EXPECT_EQ(a.memory_ratio, 4096u);
  EXPECT_EQ(a.collection_allowance, 0x400000u);  // half the usage, capped at 4 MiB
  EXPECT_EQ(a.termination, TerminationReason::OutOfMemory);
  EXPECT_EQ(a.poll_countdown, 1u);
  EXPECT_EQ(outcome(a.poll_interrupt_now()), "Error: Script terminated: out of memory");
  // The allowance never shrinks.
  hooks.count = 1000;
  a.set_heap_limit(std::nullopt);
  ga.gc();
  EXPECT_EQ(a.memory_ratio, 256u);
  EXPECT_EQ(a.collection_allowance, 0x400000u);
}

TEST(Limits, CollectionAllowanceFollowsTheLiveHeap) {
  // One agent through a sequence of live heaps (MiB of text held by roots when it collects): the
  // allowance is half the live bytes above a floor of 2 to 4 MiB that never shrinks, and a heap
  // limit bounds the budget by its headroom.
  constexpr uint64_t kMiB = 1u << 20;
  struct Step {
    uint32_t live_mib;
    std::optional<uint64_t> limit;
    uint64_t allowance_low, allowance_high, budget_high;
  };
  const Step steps[] = {
      {0, std::nullopt, 2 * kMiB, 2 * kMiB, 2 * kMiB},                     // a fresh heap: the floor
      {6, std::nullopt, 3 * kMiB, 3 * kMiB + kMiB / 2, 3 * kMiB + kMiB / 2},  // half the live bytes
      {40, std::nullopt, 20 * kMiB, 21 * kMiB, 21 * kMiB},                 // past the old 4 MiB cap
      {40, 48 * kMiB, 20 * kMiB, 21 * kMiB, 2 * kMiB + kMiB / 4},          // a quarter of the headroom
      {0, std::nullopt, 4 * kMiB, 4 * kMiB, 4 * kMiB},                     // dropped: the raised floor
  };
  TestHooks hooks;
  GcAgent ga({}, hooks);
  Agent& a = ga.agent();
  for (const Step& s : steps) {
    std::vector<Global> live;
    for (uint32_t i = 0; i < s.live_mib; ++i) {
      live.emplace_back(a.heap(), String::from_string(a.heap(), std::string(kMiB, static_cast<char>('a' + i % 26)) +
                                                              std::to_string(i)).value());
    }
    a.set_heap_limit(s.limit);
    ga.gc();
    EXPECT_GE(a.collection_allowance, s.allowance_low) << s.live_mib;
    EXPECT_LE(a.collection_allowance, s.allowance_high) << s.live_mib;
    EXPECT_LE(a.collection_budget, s.budget_high) << s.live_mib;
    // The measurement counts the text alive now, not every text made before.
    EXPECT_LE(a.measured_usage, (s.live_mib + 2) * kMiB) << s.live_mib;
    for (Global& g : live) g.release(a.heap());
  }
}

TEST(Limits, TerminationIsStickyUntilTheNextHostEntry) {
  TestHooks hooks;
  GcAgent ga({}, hooks);
  Agent& a = ga.agent();
  a.enter_from_host(zw::StackBudget::current());
  // The host is asked once per 2048 units.
  for (int i = 0; i < 2047; ++i) ASSERT_EQ(outcome(a.charge()), "");
  EXPECT_EQ(hooks.interrupt_calls, 0);
  EXPECT_EQ(outcome(a.charge()), "");
  EXPECT_EQ(hooks.interrupt_calls, 1);

  hooks.stop = true;
  JsResult<void> r = zw::Ok();
  int units = 0;
  while (r) {
    r = a.charge();
    ++units;
  }
  EXPECT_EQ(units, 2048);
  EXPECT_EQ(outcome(r), "Error: Script terminated: interrupted");
  // A script that catches the error is stopped at its very next unit, even if the host relents.
  hooks.stop = false;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(outcome(a.charge()), "Error: Script terminated: interrupted");
  EXPECT_EQ(a.termination, TerminationReason::Interrupted);
  // Out of memory never overwrites an earlier reason.
  a.set_heap_limit(1);
  a.out_of_memory_fatal = true;
  EXPECT_EQ(outcome(JsResult<void>(zw::Err(a.throw_out_of_memory("x")))), "Error: Script terminated: interrupted");

  a.enter_from_host(zw::StackBudget::current());
  EXPECT_EQ(a.termination, TerminationReason::None);
  EXPECT_EQ(a.poll_countdown, Agent::kPollInterval);
}

// A collection gives its cycle up for a stop only inside script; the host's own collections run
// to the end whatever the host answers. Inside script the stop is the script's, as a poll's is.
TEST(Limits, CollectionsGiveUpForAStopOnlyInsideScript) {
  TestHooks hooks;
  GcAgent ga({}, hooks);
  Agent& a = ga.agent();
  hooks.stop = true;
  EXPECT_FALSE(a.collection_should_stop());
  EXPECT_EQ(hooks.interrupt_calls, 0);
  const uint64_t cycles = a.heap().gc_count();
  ga.gc();
  EXPECT_EQ(a.heap().gc_count(), cycles + 1);
  EXPECT_EQ(a.termination, TerminationReason::None);

  a.enter_from_host(zw::StackBudget::current());
  a.push_execution_context(ExecutionContext{});
  hooks.stop = false;
  EXPECT_FALSE(a.collection_should_stop());
  EXPECT_EQ(hooks.interrupt_calls, 1);
  hooks.stop = true;
  EXPECT_TRUE(a.collection_should_stop());
  EXPECT_EQ(a.termination, TerminationReason::Interrupted);
  EXPECT_EQ(a.poll_countdown, 1u);
  EXPECT_EQ(outcome(a.charge()), "Error: Script terminated: interrupted");
  // Sticky: the host is not asked again, even when it relents.
  hooks.stop = false;
  EXPECT_TRUE(a.collection_should_stop());
  EXPECT_EQ(hooks.interrupt_calls, 2);
  // The cycle gives up before it begins: no collection is counted, nothing is recounted.
  const uint64_t measured = a.measured_usage;
  GcScope scope = a.heap().gc_scope();
  EXPECT_FALSE(a.gc(scope, {}));
  EXPECT_EQ(a.heap().gc_count(), cycles + 1);
  EXPECT_EQ(a.measured_usage, measured);
  (void)a.pop_execution_context();
}

TEST(Limits, PollWithTheHeapOverItsLimit) {
  struct Case {
    const char* name;
    uint64_t host_count, measured;
    bool entered_over;
    bool stops;
    bool budget_zero;
  };
  const uint64_t L = 1000000;
  const Case cases[] = {
      {"within", 900000, 900000, false, false, false},
      {"measured over", 1100000, 1100000, false, true, false},
      {"garbage since the measurement", 1100000, 900000, false, false, true},
      {"garbage since the measurement, at 2L", 2000000, 900000, false, false, true},
      // A built-in's loop reaches no collection point: past twice the limit it ends, whatever
      // the last measurement found.
      {"grown since the measurement, past 2L", 2100000, 900000, false, true, false},
      {"grown from nothing, past 2L", 2100000, 0, false, true, false},
      {"entered over, under 2L", 1900000, 1100000, true, false, true},
      {"entered over, past 2L", 2100000, 1100000, true, true, false},
  };
  {
    // Over the limit with nothing allocated since the measurement: no collection can help.
    TestHooks hooks;
    hooks.count = 1100000;
    GcAgent ga({}, hooks);
    ga.agent().set_heap_limit(L);
    ga.agent().measured_usage = 900000;
    EXPECT_TRUE(ga.agent().should_terminate());
  }
  for (const Case& c : cases) {
    TestHooks hooks;
    GcAgent ga({}, hooks);
    Agent& a = ga.agent();
    over_limit_state(hooks, a, {L, c.host_count, c.measured, c.entered_over});
    (void)a.heap().push_number(1.5);  // something allocated since the measurement
    EXPECT_EQ(a.should_terminate(), c.stops) << c.name;
    EXPECT_EQ(a.collection_budget == 0, c.budget_zero) << c.name;
    EXPECT_EQ(a.termination, c.stops ? TerminationReason::OutOfMemory : TerminationReason::None) << c.name;
  }
}

TEST(Limits, CallDepth3500ContextsThenStackOverflow) {
  TestHooks hooks;
  GcAgent ga({}, hooks);
  Agent& a = ga.agent();
  for (int i = 0; i < 3500; ++i) a.push_execution_context(ExecutionContext::realm_only(Realm::from_id(1)));
  EXPECT_EQ(outcome(a.check_call_depth()), "");
  a.push_execution_context(ExecutionContext::realm_only(Realm::from_id(1)));
  EXPECT_EQ(outcome(a.check_call_depth()), "RangeError: Maximum call stack size exceeded");
  // A catchable error, not a termination.
  EXPECT_EQ(a.termination, TerminationReason::None);
}

// A recursion down to the native stack check's refusal: the stack in use below `base` at the
// deepest level the check let through and at the level it refused, and that level's stack pointer.
// Each is read just before the check, where the compiler may not have set up the whole frame yet,
// so the check's own stack pointer may lie up to kFrameSetup lower (an unoptimized frame under
// the sanitizers, as this file compiles there, sets up a few hundred bytes more than -O2's).
constexpr uintptr_t kFrameSetup = 1024;
struct Descent {
  uintptr_t accepted = 0;
  uintptr_t refused = 0;
  uintptr_t refused_at = 0;
  int depth = 0;
};

__attribute__((noinline)) int descend(Agent& a, uintptr_t base, Descent& d, int depth) {
  volatile char pad[256];
  pad[0] = static_cast<char>(depth);
  const uintptr_t sp = zw::StackBudget::current();
  if (!a.check_native_stack()) {
    d = {d.accepted, base - sp, sp, depth};
    return pad[0];
  }
  d.accepted = base - sp;
  // A volatile store after the call keeps the frame (no tail call).
  pad[1] = static_cast<char>(descend(a, base, d, depth + 1));
  return pad[1];
}

// The allowance is measured in real stack bytes below the host's entry: the check lets through
// every level within it and refuses the first one past it, whatever the frames weigh.
TEST(Limits, NativeStackAllowanceBelowTheHostEntry) {
  TestHooks hooks;
  GcAgent ga({}, hooks);
  Agent& a = ga.agent();
  EXPECT_EQ(outcome(a.check_native_stack()), "");  // no base: only the thread's end
  a.enter_from_host(zw::StackBudget::current());
  a.stack.set_limit(64 * 1024);
  EXPECT_EQ(a.stack.allowance(), 64 * 1024 * zw::kStackScale);
  Descent d;
  descend(a, a.stack.base(), d, 0);
  EXPECT_GT(d.depth, 10);
  EXPECT_LE(d.accepted, a.stack.allowance());
  EXPECT_GT(d.refused + kFrameSetup, a.stack.allowance());
  EXPECT_EQ(outcome(a.check_native_stack()), "");  // back within it
}

// On a stack smaller than the allowance, or with no host entry at all, the check refuses at the
// thread's own stack end (raised by the reserve), never past it: a run cannot overflow the
// stack whatever allowance it was given.
TEST(Limits, NativeStackCheckStopsAtTheThreadsStackEnd) {
  struct Case {
    const char* name;
    bool entered;
    uintptr_t limit;
  };
  const Case cases[] = {
      {"no host entry", false, zw::StackBudget::kDefaultLimit},
      {"an allowance of the default 1 MiB", true, zw::StackBudget::kDefaultLimit},
      {"an allowance of 1 GiB", true, uintptr_t{1} << 30},
  };
  for (const Case& c : cases) {
    Descent d;
    uintptr_t floor = 0;
    ASSERT_TRUE(zw::run_on_stack(256 * 1024, [&] {
      TestHooks hooks;
      GcAgent ga({}, hooks);
      Agent& a = ga.agent();
      if (c.entered) a.enter_from_host(zw::StackBudget::current());
      a.stack.set_limit(c.limit);
      floor = zw::thread_stack_floor();
      descend(a, zw::StackBudget::current(), d, 0);
    }));
    EXPECT_GT(d.depth, 10) << c.name;
    EXPECT_NE(floor, 0u) << c.name;
    EXPECT_LT(d.refused_at, floor + kFrameSetup) << c.name;
    EXPECT_GT(d.refused_at + 4096, floor) << c.name;
  }
}

}  // namespace
}  // namespace vemla
