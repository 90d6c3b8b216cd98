// text_position_at on runs at the size limit of measured hit testing (4,096 bytes), with warm
// prefix-width caches (a selection drag), cold ones (the first hit after a relayout), and one byte
// over the limit, where the run is proportional and nothing is measured: the cold/warm and
// measured/proportional ratios are the figures to watch. The host measures 10 px per character,
// in time linear in the prefix, like a platform width call.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "events/text/testing/fake_host.h"
#include "events/text/text_runs.h"

namespace {

using zwidget_events::TextRun;
using zwidget_events::TextRunCache;
using zwidget_events::testing::FakeHost;
using zwidget_events::testing::run_of;

// `lines` runs of `bytes` bytes each, one per line, mixing one-, two- and three-byte characters.
std::vector<TextRun> long_runs(size_t lines, size_t bytes) {
  std::vector<TextRun> runs;
  for (size_t line = 0; line < lines; ++line) {
    std::string text;
    while (text.size() < bytes) {
      const size_t k = text.size() % 23;
      if (k == 5 && text.size() + 2 <= bytes) text += "\xC3\xA9";
      else if (k == 11 && text.size() + 3 <= bytes) text += "\xE2\x82\xAC";
      else text += 'a';
    }
    runs.push_back(run_of(text, static_cast<int64_t>(line + 1), 0, 0, static_cast<float>(line) * 20,
                          static_cast<float>(bytes) * 8, 20));
  }
  return runs;
}

void run_positions(benchmark::State& state, size_t bytes, bool cold) {
  const auto lines = static_cast<size_t>(state.range(0));
  FakeHost host;
  host.record_measures = false;
  host.lay_out(long_runs(lines, bytes));
  TextRunCache cache;
  zwidget_events::update_text_runs(cache, host);
  const double width = static_cast<double>(bytes) * 8;
  double x = 0, y = 0;
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      for (TextRun& run : cache.runs) run.caret_cache.clear();
      state.ResumeTiming();
    }
    x += 997.31;
    if (x > width) x -= width;
    y += 7.3;
    if (y > static_cast<double>(lines) * 20) y = 0;
    benchmark::DoNotOptimize(zwidget_events::text_position_at(cache, host, x, y));
  }
  state.counters["measures/hit"] =
      benchmark::Counter(static_cast<double>(host.measures), benchmark::Counter::kAvgIterations);
}

void BM_TextPositionAt_Measured4096_Warm(benchmark::State& state) { run_positions(state, 4096, false); }
void BM_TextPositionAt_Measured4096_Cold(benchmark::State& state) { run_positions(state, 4096, true); }
void BM_TextPositionAt_Proportional4097(benchmark::State& state) { run_positions(state, 4097, false); }

BENCHMARK(BM_TextPositionAt_Measured4096_Warm)->Arg(1)->Arg(100);
BENCHMARK(BM_TextPositionAt_Measured4096_Cold)->Arg(1)->Arg(100);
BENCHMARK(BM_TextPositionAt_Proportional4097)->Arg(1)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
