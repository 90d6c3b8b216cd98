// Pages built again and again with one declaration cache: N elements of four declarations each,
// every declaration distinct, for N of 1,000, 5,000 and 20,000 (4,000 to 80,000 declarations,
// from just past what the cache's budget holds to twenty times it). A build is the renderer's
// build from markup: the document parsed and styled, then laid out 800 px wide with box fonts.
// For each page: the median first build with fresh names and a fresh cache, the median repeat
// build with one cache, and the median repeat build with a cache of the same budget that never
// evicts (once full it refuses every newcomer, so it keeps the declarations it met first), in
// CPU time of the building thread; the two caches' repeats run one after the other.
// Targets: repeat_over_first <= 1 (a warm cache never makes a build slower than a cold one) and
// repeat_over_never_evicting <= 1.10 (what eviction does costs at most a tenth).

#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdint>
#include <string>
#include <vector>

#include "vellum/layout/layout.h"
#include "vellum/layout/testing/box_font_host.h"
#include "vellum/style/declaration_cache.h"
#include "vellum/style/testing/bench_page.h"

namespace vellum {
namespace {

constexpr int kFirsts = 3;
// Repeat builds per page: some 220,000 elements built in all, so a small page's few-millisecond
// builds are many enough for a steady median.
constexpr int kRepeatedElements = 220'000;

// The page: `elements` divs whose style attributes hold four declarations seen nowhere else,
// each a length as widgets mostly write them (some 550 bytes an entry, so the budget holds
// about 3,800).
std::string page(int elements) {
  std::string out = "<html><body>";
  for (int i = 0; i < elements; ++i) {
    const std::string n = std::to_string(i);
    out += "<div style=\"width: " + n + "px; height: " + n + ".5px; margin-left: " + n +
           "px; padding-top: " + n + ".25px\">" + n + "</div>";
  }
  return out + "</body></html>";
}

// The calling thread's CPU time: on a shared machine wall time measures the neighbours too.
double thread_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// One build of the page with `cache` and the names its entries were parsed with, in ms of CPU
// time.
double build_ms(const std::string& markup, Names& names, DeclarationCache& cache) {
  static constexpr char kMaster[] =
      "html, body, div { display: block } head, style, script { display: none }"
      "html { font-size: 10px }";
  testing::BoxFontHost host;
  StyleCx cx{names, host, cache, {}};
  const double start = thread_seconds();
  Document doc = Document::create_updatable(markup, kMaster, cx);
  benchmark::DoNotOptimize(layout::Layout(doc, cx).layout_document(800));
  return (thread_seconds() - start) * 1000;
}

void BM_RepeatedBuildsWithOneCache(benchmark::State& state) {
  const int elements = static_cast<int>(state.range(0));
  const std::string markup = page(elements);
  const int repeats_per_cache = kRepeatedElements / elements;
  double first = 0, repeat = 0, never_evicting = 0;
  size_t entries = 0;
  for (auto _ : state) {
    // First builds, each with fresh names and a fresh cache.
    std::vector<double> firsts;
    for (int i = 0; i < kFirsts; ++i) {
      Names names;
      DeclarationCache cache;
      firsts.push_back(build_ms(markup, names, cache));
    }
    // Then one cache, warmed by its first build, builds the page again and again; then one that
    // never evicts does the same.
    Names names;
    std::vector<double> repeats, never;
    {
      DeclarationCache cache;
      build_ms(markup, names, cache);
      for (int i = 0; i < repeats_per_cache; ++i) {
        repeats.push_back(build_ms(markup, names, cache));
      }
      entries = cache.len();
    }
    {
      Names other_names;
      DeclarationCache never_evicting(DeclarationCache::kMaxCostBytes,
                                      DeclarationCache::Eviction::never);
      build_ms(markup, other_names, never_evicting);
      for (int i = 0; i < repeats_per_cache; ++i) {
        never.push_back(build_ms(markup, other_names, never_evicting));
      }
    }
    first = testing::median(firsts);
    repeat = testing::median(repeats);
    never_evicting = testing::median(never);
  }
  state.counters["declarations"] = static_cast<double>(4 * state.range(0));
  state.counters["entries_kept"] = static_cast<double>(entries);
  state.counters["first_ms"] = first;
  state.counters["repeat_ms"] = repeat;
  state.counters["never_evicting_ms"] = never_evicting;
  state.counters["repeat_over_first"] = repeat / first;
  state.counters["repeat_over_never_evicting"] = repeat / never_evicting;
}
BENCHMARK(BM_RepeatedBuildsWithOneCache)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellum

BENCHMARK_MAIN();
