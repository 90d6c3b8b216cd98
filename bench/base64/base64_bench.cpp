// Base64 encode throughput on canvas-sized inputs (a data URL of a 256 x 256 RGBA canvas is
// 256 KiB of bytes) and on short inputs.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "base64/base64.h"

namespace {

void BM_Encode(benchmark::State& state) {
  std::vector<uint8_t> bytes(size_t(state.range(0)));
  std::mt19937 rng(1);
  for (uint8_t& b : bytes) b = uint8_t(rng());
  for (auto _ : state) {
    std::string text = zwidget_base64::encode(bytes);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(int64_t(bytes.size()) * state.iterations());
}
BENCHMARK(BM_Encode)->Arg(32)->Arg(256 * 1024);

}  // namespace

BENCHMARK_MAIN();
