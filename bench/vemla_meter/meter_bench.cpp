// Allocation cost of the metered allocator against the plain allocator, at 1 and 8 threads.
// Each iteration allocates a batch of mixed small blocks and frees them again, the pattern of
// script-engine records and strings. "Process" charges slot 0 from every thread; "Accounts"
// gives each thread an account of its own, as each script thread has.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "vemla-safe/vemla_meter/meter.h"

namespace {

using zw::vemla_meter::Account;
using zw::vemla_meter::Metered::alloc;
using zw::vemla_meter::Metered::dealloc;

constexpr int kBatch = 64;

inline size_t size_of(int i) { return 16 + static_cast<size_t>((i * 37) % 240); }

void BM_Plain(benchmark::State& state) {
  void* blocks[kBatch];
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) blocks[i] = std::malloc(size_of(i));
    benchmark::DoNotOptimize(blocks);
    for (int i = 0; i < kBatch; ++i) std::free(blocks[i]);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void metered_batch(benchmark::State& state) {
  void* blocks[kBatch];
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) blocks[i] = alloc(size_of(i), 8);
    benchmark::DoNotOptimize(blocks);
    for (int i = 0; i < kBatch; ++i) dealloc(blocks[i], size_of(i), 8);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_MeteredProcess(benchmark::State& state) { metered_batch(state); }

void BM_MeteredAccounts(benchmark::State& state) {
  auto account = std::make_unique<Account>();
  auto entered = account->enter();
  metered_batch(state);
}

// Plain and metered batches interleaved in one loop, so that both see the same machine load;
// reports the time of each per block and their ratio.
void ratio_loop(benchmark::State& state);

void BM_Ratio(benchmark::State& state) {
  if (state.range(0) == 0) {
    ratio_loop(state);  // every thread charges the process slot
    return;
  }
  Account account;
  auto entered = account.enter();
  ratio_loop(state);
}

void ratio_loop(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  void* blocks[kBatch];
  Clock::duration plain{};
  Clock::duration metered{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kBatch; ++i) blocks[i] = std::malloc(size_of(i));
    benchmark::DoNotOptimize(blocks);
    for (int i = 0; i < kBatch; ++i) std::free(blocks[i]);
    const auto t1 = Clock::now();
    for (int i = 0; i < kBatch; ++i) blocks[i] = alloc(size_of(i), 8);
    benchmark::DoNotOptimize(blocks);
    for (int i = 0; i < kBatch; ++i) dealloc(blocks[i], size_of(i), 8);
    const auto t2 = Clock::now();
    plain += t1 - t0;
    metered += t2 - t1;
  }
  const double n = static_cast<double>(state.iterations()) * kBatch;
  const double p = std::chrono::duration<double, std::nano>(plain).count();
  const double m = std::chrono::duration<double, std::nano>(metered).count();
  state.counters["plain_ns"] = benchmark::Counter(p / n, benchmark::Counter::kAvgThreads);
  state.counters["metered_ns"] = benchmark::Counter(m / n, benchmark::Counter::kAvgThreads);
  state.counters["ratio"] = benchmark::Counter(m / p, benchmark::Counter::kAvgThreads);
}

BENCHMARK(BM_Ratio)->ArgName("own_account")->Arg(0)->Arg(1)->Threads(1)->Threads(8);
BENCHMARK(BM_Plain)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_MeteredProcess)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_MeteredAccounts)->Threads(1)->Threads(8)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
