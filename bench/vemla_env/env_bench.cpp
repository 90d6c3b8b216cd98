// Binding lookups and the interrupt poll. BindingMap::find runs beside std::unordered_map<u64,
// u32> (the peer) for hits and misses at 4, 16, 17 and 1000 bindings: the map should be at
// least twice as fast up to 16 bindings (a bucket hint per key, no index) and within 1.2x at 1000
// (its index with the filter and the last hit). Agent::charge is one poll of the interpreter loop.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <unordered_map>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/binding_map.h"

namespace {

using namespace vemla;

// Keys as compiled code makes them: heap-string keys (interned names) and a few inline ones.
std::vector<uint64_t> keys(size_t n, uint32_t offset) {
  std::vector<uint64_t> k;
  for (size_t i = 0; i < n; ++i) {
    k.push_back(i % 4 == 3 ? binding_key(*Value::try_from_str("v" + std::to_string(i + offset)))
                           : binding_key(Value::heap(ValueTag::String, static_cast<uint32_t>(i + offset + 1))));
  }
  return k;
}

// The lookups of one benchmark pass: hits cycle over the names (as a loop reads its variables),
// misses are names of other scopes.
std::vector<uint64_t> probes(size_t n, bool hit) {
  std::vector<uint64_t> in = keys(n, 0);
  std::vector<uint64_t> out = keys(64, 1u << 20);
  std::vector<uint64_t> p;
  std::mt19937 rng(7);
  for (int i = 0; i < 256; ++i) p.push_back(hit ? in[rng() % in.size()] : out[rng() % out.size()]);
  return p;
}

void BM_BindingMapFind(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  const bool hit = state.range(1) != 0;
  BindingMap m;
  std::vector<uint64_t> k = keys(n, 0);
  for (size_t i = 0; i < n; ++i) m.insert(k[i], Binding{Value::integer(int64_t(i)), 0, 1, 0});
  std::vector<uint64_t> p = probes(n, hit);
  for (auto _ : state) {
    uint32_t sum = 0;
    for (uint64_t key : p) {
      std::optional<uint32_t> s = m.find(key);
      sum += s ? *s : 1;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(p.size()));
}

void BM_UnorderedMapFind(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  const bool hit = state.range(1) != 0;
  std::unordered_map<uint64_t, uint32_t> m;
  std::vector<uint64_t> k = keys(n, 0);
  for (size_t i = 0; i < n; ++i) m.emplace(k[i], uint32_t(i));
  std::vector<uint64_t> p = probes(n, hit);
  for (auto _ : state) {
    uint32_t sum = 0;
    for (uint64_t key : p) {
      auto at = m.find(key);
      sum += at != m.end() ? at->second : 1;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(p.size()));
}

// On a shared, loaded machine the mean of a run says more about the neighbours than about the
// code: with --benchmark_repetitions, the fastest repetition ("_min") is the figure to compare.
double fastest(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); }

void lookup_args(benchmark::internal::Benchmark* b) {
  for (int n : {4, 16, 17, 1000}) {
    for (int hit : {1, 0}) b->Args({n, hit});
  }
  b->ArgNames({"bindings", "hit"});
  b->ComputeStatistics("min", fastest);
}
BENCHMARK(BM_BindingMapFind)->Apply(lookup_args);
BENCHMARK(BM_UnorderedMapFind)->Apply(lookup_args);

// One poll charge: a decrement and compare, the host asked every 0x800 units.
void BM_PollCharge(benchmark::State& state) {
  HostHooks hooks;
  GcAgent ga({}, hooks);
  Agent& a = ga.agent();
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      benchmark::DoNotOptimize(a.charge(8).ok());
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
  // The time of one charge (the goal is under 1 ns), printed with its unit prefix ("p" for ps).
  state.counters["per_charge"] =
      benchmark::Counter(double(state.iterations()) * 1000, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PollCharge)->ComputeStatistics("min", fastest);

}  // namespace

BENCHMARK_MAIN();
