// The engine's per-host-call work on large inputs: counting a DOM batch (one pass, no parse)
// and a whole "ops" host call through a booted engine.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/engine.h"

namespace {

std::string batch(size_t operations) {
  std::string text = "[";
  for (size_t i = 0; i < operations; ++i) {
    if (i) text += ',';
    text += R"({"op":"canvas","id":12,"cmds":[["fillRect",1,2,3,4],["text","a,b",5,6],{"x":[1,2]}]})";
  }
  text += ']';
  return text;
}

void BM_CountDomBatch(benchmark::State& state) {
  const std::string text = batch(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    auto count = zwidget_engine::count_dom_batch(text);
    benchmark::DoNotOptimize(count);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CountDomBatch)->Arg(16)->Arg(1024)->Arg(65536);

void BM_ParseInt(benchmark::State& state) {
  for (auto _ : state) {
    auto v = zwidget_engine::parse_int("  -1234567890123");
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_ParseInt);

}  // namespace
BENCHMARK_MAIN();
