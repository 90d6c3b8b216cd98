// Collection time of the script heap's mark-and-compact collector, reported per MiB of live
// heap and per 10^5 live records: a fully live graph (marking plus a sweep that moves nothing)
// and a graph in which half the records die (the sweep closes up every vector).

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/heap/heap.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla {
namespace {

struct Built {
  uint64_t live_records = 0;
  uint64_t live_bytes = 0;
};

// `n` objects of 6 properties (an id, a heap string, a heap number and three references to random
// objects, so the graph is full of cycles), each with a shape of its own keys. Objects with an
// odd id are rooted only when `all_live`; the even ones form the rooted list.
Built build(Heap& heap, uint32_t n, bool all_live) {
  std::mt19937 rng(42);
  std::vector<uint32_t> ids;
  ids.reserve(n);
  uint64_t keys[6];
  const char* names[6] = {"id", "label", "amount", "first", "second", "third"};
  for (int i = 0; i < 6; ++i) keys[i] = Value::try_from_str(names[i])->raw();
  ObjectShape shape = heap.create_shape(0, keys, ObjectShape::from_id(1));
  for (uint32_t i = 0; i < n; ++i) {
    Value values[6] = {Value::integer(i),
                       Value::heap(ValueTag::String, heap.alloc_str("label of record " + std::to_string(i)).id()),
                       Value::heap(ValueTag::Number, heap.push_number(i + 1.0 / 3.0).id()), Value::null(),
                       Value::null(), Value::null()};
    ids.push_back(heap.create_object(shape, values).id());
  }
  for (uint32_t i = 0; i < n; ++i) {
    auto slots = heap.object_values(OrdinaryObject::from_id(ids[i]));
    for (int s = 3; s < 6; ++s) {
      // Dead objects may point at live ones; live ones point only at live ones.
      uint32_t j = static_cast<uint32_t>(rng() % n);
      if (!all_live && (i % 2 == 0)) j &= ~1u;
      slots[s] = Value::heap(ValueTag::Object, ids[j]);
    }
  }
  std::vector<Value> roots;
  for (uint32_t i = 0; i < n; ++i) {
    if (all_live || i % 2 == 0) roots.push_back(Value::heap(ValueTag::Object, ids[i]));
  }
  ScopedCollection::scope_values(heap, std::move(roots));
  Built b;
  uint64_t live = all_live ? n : (n + 1) / 2;
  // Per live object: its record, its 8-slot value array, a string record with its text, a number.
  b.live_records = 3 * live + 1;
  b.live_bytes = live * (sizeof(ObjectRecord) + 8 * 8 + sizeof(StringRecord) + 24 + sizeof(double));
  return b;
}

void report(benchmark::State& state, double seconds, const Built& b) {
  double per_iter = seconds / static_cast<double>(state.iterations());
  state.counters["ms_per_MiB_live"] = per_iter * 1e3 / (static_cast<double>(b.live_bytes) / (1 << 20));
  state.counters["ms_per_1e5_records"] = per_iter * 1e3 / (static_cast<double>(b.live_records) / 1e5);
  state.counters["live_records"] = static_cast<double>(b.live_records);
}

void BM_CollectAllLive(benchmark::State& state) {
  Heap heap;
  Built b = build(heap, static_cast<uint32_t>(state.range(0)), true);
  GcScope gc = heap.gc_scope();
  double seconds = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    heap_gc(heap, gc, {});
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  report(state, seconds, b);
}
BENCHMARK(BM_CollectAllLive)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_CollectHalfDead(benchmark::State& state) {
  double seconds = 0;
  Built b;
  // Each iteration builds a fresh heap; only the collection is timed (manual time).
  for (auto _ : state) {
    Heap heap;
    b = build(heap, static_cast<uint32_t>(state.range(0)), false);
    GcScope gc = heap.gc_scope();
    auto t0 = std::chrono::steady_clock::now();
    heap_gc(heap, gc, {});
    double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    seconds += t;
    state.SetIterationTime(t);
    benchmark::DoNotOptimize(heap.object_count());
  }
  report(state, seconds, b);
}
BENCHMARK(BM_CollectHalfDead)->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vemla

BENCHMARK_MAIN();
