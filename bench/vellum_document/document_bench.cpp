// Markup to layout document on the news page (testdata/pages/news.html): bytes and elements per
// second, and bytes of element records per element.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "vellum/container/testing/recording_container.h"
#include "vellum/document/document.h"

namespace {

// Builds a new document from the same markup in each timed iteration, with one names table and one
// host shared by them all. The markup is read from disk once, on the first call and before timing
// starts; a file that cannot be opened gives an empty string, which ends the benchmark with an
// error.
const std::string& page() {
  static const std::string text = [] {
    std::ifstream f(ZW_SOURCE_DIR "/testdata/pages/news.html", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }();
  return text;
}

void BM_Build(benchmark::State& state) {
  const std::string& in = page();
  if (in.empty()) {
    state.SkipWithError("testdata/pages/news.html is missing");
    return;
  }
  vellum::Names names;
  vellum::testing::RecordingContainer host;
  vellum::Env env{names, host};
  size_t elements = 0;
  for (auto _ : state) {
    vellum::Document d = vellum::Document::build(in, env);
    elements = d.size();
    benchmark::DoNotOptimize(d);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
  // The library multiplies this per-build count by the iterations and divides by the time: 1,000
  // elements built 50 times in 2 s give 25,000 per second.
  state.counters["elements/s"] = benchmark::Counter(
      static_cast<double>(elements), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["record_bytes_per_element"] = sizeof(vellum::ElementData);
  state.counters["markup_bytes_per_element"] =
      elements ? static_cast<double>(in.size()) / static_cast<double>(elements) : 0;
}
BENCHMARK(BM_Build)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
