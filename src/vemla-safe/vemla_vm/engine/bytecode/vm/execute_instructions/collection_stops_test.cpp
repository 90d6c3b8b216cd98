// A stop request that lands while the collector marks gives the cycle up: the script ends with
// the interrupt, the heap keeps every record, count and handle it had (its meter reads as before),
// weak references keep their targets until a later collection, and the next collection, run to
// its end, leaves the heap as one collection of the untouched heap does. Driven through the
// harness, with the collector's stop probe replaced by one that asks to stop at its k-th call.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "vemla-safe/vemla_vm/engine/bytecode/vm/testing/harness.h"

namespace vemla::bytecode {
namespace {

// Live objects with garbage between them (so survivors move), a large array of numbers (one
// vector marked a stretch at a time), an array of strings, and a weak reference whose target
// only it holds.
constexpr const char* kSetup =
    "var keep = [], g; for (var i = 0; i < 20000; i++) { g = { dead: i }; keep.push({ i: i, s: 'k' + i }); }"
    "var big = new Array(300000).fill(7); big[299999] = 'last';"
    "var texts = []; for (var i = 0; i < 5000; i++) texts.push('t' + i);"
    "var ref = new WeakRef({ t: 1 }); 0";
constexpr const char* kCheck =
    "[keep.length, keep[19999].s, keep[7].i, big.length, big[5], big[299999], texts[4999],"
    " ref.deref() === undefined].join()";
constexpr const char* kCheckAnswer = "\"20000,k19999,7,300000,7,last,t4999,true\"";

struct HeapCounts {
  size_t objects, strings, numbers;
  uint64_t heap_bytes, measured;
};
HeapCounts counts_of(Agent& agent) {
  const Heap& h = agent.heap();
  return {h.object_count(), h.string_count(), h.number_count(), h.heap_bytes(), agent.measured_usage};
}

// The probe that stands in for the agent's: the stop is asked at call `stop_at` (0: never). The
// heap's counts when the cycle began are kept.
struct CountingProbe {
  Agent* agent = nullptr;
  uint64_t calls = 0;
  uint64_t stop_at = 0;
  HeapCounts at_start{};
  static bool ask(void* self) {
    CountingProbe& p = *static_cast<CountingProbe*>(self);
    if (++p.calls == 1) p.at_start = counts_of(*p.agent);
    if (p.stop_at != 0 && p.calls >= p.stop_at) p.agent->termination = TerminationReason::Interrupted;
    return p.agent->collection_should_stop();
  }
};

// The setup, its weak reference's target no longer kept for the job that made it.
void set_up(testing::Harness& h) {
  EXPECT_EQ(h.run(kSetup), "0");
  h.agent().heap().clear_kept_alive();
}

TEST(CollectionStops, AStopWhileMarkingLeavesTheHeapWhole) {
  // The calls a whole cycle makes: the first before any work, the last just before the sweep.
  uint64_t whole_cycle_calls = 0;
  HeapCounts after_one_collection{};
  {
    testing::Harness h;
    CountingProbe probe{&h.agent()};
    set_up(h);
    h.agent().heap().set_collection_stop_probe(&CountingProbe::ask, &probe);
    h.agent().collection_budget = 0;
    EXPECT_EQ(h.run("keep.length"), "20000");
    whole_cycle_calls = probe.calls;
    EXPECT_EQ(h.run(kCheck), kCheckAnswer);
    after_one_collection = counts_of(h.agent());
  }
  // Marking 300,000 slots and 40,000 objects checks many times between the first and the last.
  ASSERT_GE(whole_cycle_calls, 10u);
  const uint64_t stops[] = {1, 2, 3, whole_cycle_calls / 2, whole_cycle_calls - 1, whole_cycle_calls};
  for (uint64_t stop_at : stops) {
    testing::Harness h;
    CountingProbe probe;
    set_up(h);
    probe.agent = &h.agent();
    probe.stop_at = stop_at;
    h.agent().heap().set_collection_stop_probe(&CountingProbe::ask, &probe);
    h.agent().collection_budget = 0;
    EXPECT_EQ(h.run("keep.length"), "Uncaught Error: Script terminated: interrupted") << stop_at;
    EXPECT_EQ(probe.calls, stop_at);
    // Nothing was swept, recounted or moved: only the count of cycles begun may differ.
    const HeapCounts& before = probe.at_start;
    HeapCounts after = counts_of(h.agent());
    EXPECT_EQ(after.objects, before.objects) << stop_at;
    EXPECT_EQ(after.strings, before.strings) << stop_at;
    EXPECT_EQ(after.numbers, before.numbers) << stop_at;
    EXPECT_EQ(after.heap_bytes, before.heap_bytes) << stop_at;
    EXPECT_EQ(after.measured, before.measured) << stop_at;
    // The next run collects to the end at its entry: the program's data is whole, the weak
    // reference's target is gone, and the heap is as one collection leaves it.
    probe.stop_at = 0;
    EXPECT_EQ(h.run(kCheck), kCheckAnswer) << stop_at;
    after = counts_of(h.agent());
    EXPECT_EQ(after.objects, after_one_collection.objects) << stop_at;
    EXPECT_EQ(after.strings, after_one_collection.strings) << stop_at;
    EXPECT_EQ(after.measured, after_one_collection.measured) << stop_at;
  }
}

}  // namespace
}  // namespace vemla::bytecode
