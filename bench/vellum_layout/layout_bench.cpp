// Layout speed: cold layout (a fresh document each iteration, only the pass is timed) of the
// news page of the page corpus, 10,000 paragraphs, staircases of 1,000 and 10,000 floats and a
// 100 KB unbreakable word; the second pass of an unchanged document (one cache hit); and the
// container calls (text widths and breakers) of one cold layout as counters.
//
// The peer is headless Chromium's forced layout of the same pages (performance.now() around
// offsetHeight after the root's width changes), measured by tools/oracle/bench_chromium.mjs and
// compared as a ratio. On the shared build machine (2026-12-17, chromium-headless-shell 156,
// medians): news 57 ms, 10,000 paragraphs 108 ms, 100 KB word 0.8 ms; ours (medians of 3, CPU)
// 102 ms (1.8x), 112 ms (1.04x) and 0.010 ms. The staircase's container is 75% of the root, so
// the peer's width change places every float again (with a fixed 600 px container it reused
// them: 0.3 ms): 2026-12-31, chromium-headless-shell 156, medians of 7: staircase 2.4 ms,
// 10,000 floats 62.8 ms, news 59 ms; ours in the same session (medians of 3): 0.96 ms (0.40x),
// 13.0 ms (0.21x), 125 ms (2.1x). Floats are kept in bands of the float area, so each float
// walks only the bands between its top and its place: 10,000 floats take 13.5 times 1,000.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "vellum/layout/layout.h"
#include "bench_page.h"

namespace {

using vellum::bench::Page;
using vellum::bench::read_file;
using vellum::layout::Layout;

std::string news() { return read_file(std::string(ZW_SOURCE_DIR) + "/testdata/pages/news.html"); }

std::string paragraphs() {
  std::string s = "<body>";
  for (int i = 0; i < 10000; ++i)
    s += "<p>Paragraph " + std::to_string(i) + " with a few words that wrap at narrow widths.</p>";
  return s + "</body>";
}

std::string staircase(int floats) {
  // 75% of the root (600 px at 800): the peer's width change then places every float again.
  std::string s = "<body><div style='width:75%'>";
  for (int i = 0; i < floats; ++i)
    s += "<div style='float:left;width:" + std::to_string(10 + i % 500) + "px;height:" +
         std::to_string(1 + i % 13) + "px'></div>";
  return s + "</div></body>";
}

std::string long_word() { return "<body><p>" + std::string(100 * 1024, 'w') + "</p></body>"; }


void cold(benchmark::State& state, const std::string& markup) {
  uint64_t widths = 0, breakers = 0, passes = 0;
  std::unique_ptr<Page> p;
  for (auto _ : state) {
    // Making and dropping the document stay outside the timed region.
    state.PauseTiming();
    p.reset();
    p = std::make_unique<Page>(markup);
    const uint64_t w0 = p->host.text_widths, b0 = p->host.breakers;
    state.ResumeTiming();
    Layout(p->doc, p->cx).layout_document(800);
    state.PauseTiming();
    widths += p->host.text_widths - w0;
    breakers += p->host.breakers - b0;
    ++passes;
    state.ResumeTiming();
  }
  state.counters["text_widths"] = static_cast<double>(widths) / static_cast<double>(passes);
  state.counters["breakers"] = static_cast<double>(breakers) / static_cast<double>(passes);
}

void second_pass(benchmark::State& state, const std::string& markup) {
  Page p(markup);
  Layout lx(p.doc, p.cx);
  lx.layout_document(800);
  for (auto _ : state) benchmark::DoNotOptimize(lx.layout_document(800));
  state.counters["cache_hits"] = static_cast<double>(lx.st.cache_hits);
}

void BM_ColdNews(benchmark::State& s) { cold(s, news()); }
void BM_ColdParagraphs(benchmark::State& s) { cold(s, paragraphs()); }
void BM_ColdStaircase(benchmark::State& s) { cold(s, staircase(1000)); }
// Ten times the floats: placement is linear when the time is ten times the 1,000-float one.
void BM_ColdStaircase10k(benchmark::State& s) { cold(s, staircase(10000)); }
void BM_ColdLongWord(benchmark::State& s) { cold(s, long_word()); }
void BM_SecondPassNews(benchmark::State& s) { second_pass(s, news()); }

BENCHMARK(BM_ColdNews)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdParagraphs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdStaircase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdStaircase10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdLongWord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SecondPassNews)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
