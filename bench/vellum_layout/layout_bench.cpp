// Layout speed: cold layout (a fresh document each iteration, only the pass is timed) of the
// news page of the page corpus, 10,000 paragraphs, staircases of 1,000 and 10,000 floats and a
// 100 KB unbreakable word; the news page laid out at 900 px and then timed at 800 px (a width
// change, what the peer measures); the second pass of an unchanged document (one cache hit); and
// the container calls (text widths and breakers) of one cold layout as counters.
//
// The peer is headless Chromium's forced layout of the same pages (performance.now() around
// offsetHeight after the root's width changes from 900 to 800 px), measured by
// tools/oracle/bench_chromium.mjs --write, which commits its medians to chromium_figures.txt
// beside this file; every row prints ours_ms (the median of its iterations' layout passes),
// chromium_ms from that file and their ratio, and the 10,000-float staircase prints
// over_1k_floats, its time over the 1,000-float one's (10 when placement is linear).
//
// Earlier figures on the shared build machine (2026-12-17, chromium-headless-shell 156, medians):
// news 57 ms, 10,000 paragraphs 108 ms, 100 KB word 0.8 ms; ours (medians of 3, CPU) 102 ms
// (1.8x), 112 ms (1.04x) and 0.010 ms. The staircase's container is 75% of the root, so the
// peer's width change places every float again (with a fixed 600 px container it reused them:
// 0.3 ms). Floats are kept in bands of the float area, so each float walks only the bands
// between its top and its place.
// 2026-12-31 04:04 UTC, load average 8-13, the peer's figures of that minute (chromium_figures.txt)
// beside ours (medians of 3, wall): news cold 126 ms against 62.7 ms (2.0x), news width change
// 88 ms (1.4x), 10,000 paragraphs 125 ms against 97 ms (1.3x), staircase 1.04 ms against 1.8 ms
// (0.58x), 10,000 floats 18.2 ms against 51.4 ms (0.35x). Callgrind counts 7.58M instructions
// for the 1,000-float pass and 77.97M for the 10,000-float one (10.3x: placement is linear; the
// time grows 11-17x with the larger working set, the peer's 28x). Where the cold news pass goes
// (callgrind, 805M instructions): inline layout 66% (line boxes 21%, opening and closing lines
// 18%), the pre-passes over the tree that find positioned boxes (9%) and auto-height readers
// (12%), the document size walk (8%), allocation about 10%; no single function passes 5%.
// 2026-12-31 06:39 UTC, load average 18-20, with the master sheet that gives a browser's element
// defaults (the peer re-measured in the same minute): news cold 132 ms against 68.8 ms (1.9x),
// news width change 93 ms (1.35x), 10,000 paragraphs 129 ms against 156 ms (0.83x), staircase
// 1.16 ms against 2.2 ms (0.53x), 10,000 floats 13.5 ms against 52.9 ms (0.25x). Callgrind of the
// cold news pass: 829M instructions, the same shape (inline layout 66%: placing items 49%,
// finishing line boxes 21%; auto-height readers 12%, positioned boxes 8%, document size 8%,
// tables 8%, allocation 10%).
// 2026-12-31 09:30 UTC, load average 30-40 (wall times on the shared machine were two to three
// times the CPU times and are not comparable): callgrind counts 690M instructions for the cold
// news pass, 829M before one walk found both positioned boxes and auto-height readers, unsplit
// line items moved without a list, each style lookup read its element's record once and line
// item lists were sized from the line before (-17%). The same shape remains (inline layout 66%,
// the pre-pass walk 18%, document size 9%, tables 9%); element and box record lookups are about
// a fifth of all instructions, spread over every step.
// 2026-12-31 10:23 UTC, load average 16-19, the build before and after side by side (medians of
// 5 repetitions' ours_ms, two alternating rounds): news cold 124.7 and 112.3 ms before, 107.3
// and 101.4 ms after (1.56x and 1.47x of 68.8 ms). Callgrind counts 596M instructions for the
// cold news pass, 696M before: the pre-pass walk reads each box's record once and skips the own
// width tests its children's marks decide (-9.7% with the next), a line's lists of up to 64
// items stay off the heap, and the white-space tests of line placement are inline and read
// each element's record once (-5%).
// 2026-12-31 10:50 UTC, load average 11-14: callgrind counts 580M instructions for the cold
// news pass, 595M before margin-box sizes were read inline, a split text's pieces moved without
// a heap list and the pre-pass finished childless boxes at once (-2.5%). Side by side on one
// core (five repetitions each, three alternating rounds) the medians were 105-123 ms before
// and 106-113 ms after: the load hides the change. Forcing the render tree's record lookup
// inline everywhere grew the count to 602M (the larger callers spill), so it stays a call.
// 2026-12-31 12:50 UTC, load average 13-40 (wall times moved two to three times over between
// runs and are not comparable): callgrind counts 445M instructions for the cold news pass, 580M
// before (-23%): the pre-pass marks childless texts from their kind and text style alone, the
// pre-pass and document-size walks read each box's record and element once, an inline
// context's flow carries each item's element record through placement, fitting and adding,
// and line finishing reads each item's element once and shifts plain texts in place. A render
// item now keeps what the pre-pass reads in its first cache line and its geometry in the next
// (aligned to cache lines): callgrind's cache model with a 2 MB last level counts 3.07M misses
// for the pass, 3.59M before (-15%); the element records were tried likewise (-3.5% more) and
// left as they are. Both passes of the width-change row: 791M instructions, 1032M before; the
// staircases 7.10M and 73.1M, 7.32M and 75.3M before (still 10.3x: linear).
// 13:00 UTC, load average 7-17, the build before and after side by side on one core (medians
// of 5 repetitions' ours_ms, six alternating rounds): news cold 104-117 ms before, 84-94 ms
// after (1.23-1.36x of 68.8 ms; 0.80-0.86 of the time before); news width change 81-83 ms
// before, 65-70 ms after (0.95-1.0x); staircase 0.96 ms (0.44x), 10,000 floats 12.9 ms (0.24x).
// 2026-12-31 15:35 UTC: callgrind counts 378.3M instructions for the cold news pass, 474.1M
// before (-20%): a width-free table cell is measured once for its narrowest and its own width;
// line finishing reads each item's box, element and text style once (the text runs' rounding
// with them) and skips relative offsets and fragments on lines without inline box edges; the
// pre-pass finishes styleless leaves from their parent's style, kept across a text's words, as
// line placement, text splitting and the document-size walk do; that walk visits childless
// boxes without the stack. Width change (both passes) 682M, 845M before; 10,000 paragraphs
// 407M, 513M before; staircases 7.19M and 73.9M, 7.33M and 75.4M before (10.3x: linear).
// Times on one core: at 14:30 (load average 8) news cold was 86-88 ms before, 80-83 ms with
// the first of these changes (464M); from 15:10 every shared core was busy (load average
// 12-25) and the same build's medians of 5 moved by half between rounds (92-156 ms), so no
// later time is comparable.
// 2026-12-31 17:40 UTC: callgrind counts 346.1M instructions for the cold news pass, 396.1M
// before (-12.6%): line finishing walks each line's items three times, not five (words skip
// the atomic-inline steps of vertical alignment), the attached width is asked only where a
// closing box or punctuation follows, leaves keep no extent entry in the document-size walk,
// the pre-pass reads each box's children once, element records are found with one bit scan,
// and a bitmap that nothing read is gone. Width change (both passes) 623.2M, 717.3M before;
// 10,000 paragraphs 369.8M, 427.7M before; staircases 6.77M and 69.8M, 7.20M and 74.1M before
// (10.3x: linear). On one core, medians of 5 (load average 6-17): news cold 80.2 ms (1.17x),
// width change 61.0 ms (0.89x), 10,000 paragraphs 83.1 ms (0.53x), staircase 0.93 ms (0.42x),
// 10,000 floats 11.3 ms (0.21x); at 18:16 (load average 17) side by side, before 103.5 and
// 91.0 ms, after 87.8 and 85.3 ms.
// 2026-12-31 23:50 UTC: callgrind, collecting inside layout_document only, counts 277.5M
// instructions for the cold news pass, 318.0M before (-12.7%): fitting, adding and sizing an
// item are inline in line placement (-6%), a render tree lookup bounds its slot by the record
// count and compares the generation alone (a freed record's generation matches no handle;
// -3.8%), placing an item reads its box's record once, the kept text style lookup is inline
// and compares the parent alone, and the leaves aligned with a line's edges are gathered in
// the vertical alignment walk. Medians of 5 (load average 9-21), six alternating rounds of the
// builds before and after: news cold 70.0-78.4 ms before, 67.5-70.7 ms after (the last two
// rounds, with the record count: 74.8 and 72.0 ms before, 69.6 and 68.3 ms after).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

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

// The peer's committed medians in ms by page name (chromium_figures.txt; lines "NAME MS",
// comments start with #).
const std::map<std::string, double>& chromium_figures() {
  static const std::map<std::string, double> figures = [] {
    std::map<std::string, double> out;
    std::istringstream in(
        read_file(std::string(ZW_SOURCE_DIR) + "/bench/vellum_layout/chromium_figures.txt"));
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream row(line);
      std::string name;
      double ms = 0;
      if (row >> name >> ms) out[name] = ms;
    }
    return out;
  }();
  return figures;
}

// The median layout pass of the last 1,000-float staircase row, for the 10,000-float row.
double staircase_1k_ms = 0;


// Prints ours beside the peer's committed figure for `peer`; returns ours.
double beside_peer(benchmark::State& state, std::vector<double> times, const char* peer) {
  std::sort(times.begin(), times.end());
  const double ours = times.empty() ? 0 : times[times.size() / 2];
  const auto found = chromium_figures().find(peer);
  const double theirs = found == chromium_figures().end() ? 0 : found->second;
  state.counters["ours_ms"] = ours;
  state.counters["chromium_ms"] = theirs;
  state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
  return ours;
}

// Cold layout at 800 px; with `first_width` the page is laid out at that width first (untimed),
// so the timed pass is a width change.
double cold(benchmark::State& state, const std::string& markup, const char* peer,
            float first_width = 0) {
  uint64_t widths = 0, breakers = 0, passes = 0;
  std::vector<double> times;
  std::unique_ptr<Page> p;
  for (auto _ : state) {
    // Making and dropping the document stay outside the timed region.
    state.PauseTiming();
    p.reset();
    p = std::make_unique<Page>(markup);
    Layout lx(p->doc, p->cx);
    if (first_width > 0) lx.layout_document(first_width);
    const uint64_t w0 = p->host.text_widths, b0 = p->host.breakers;
    const auto t0 = std::chrono::steady_clock::now();
    state.ResumeTiming();
    lx.layout_document(800);
    state.PauseTiming();
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    widths += p->host.text_widths - w0;
    breakers += p->host.breakers - b0;
    ++passes;
    state.ResumeTiming();
  }
  state.counters["text_widths"] = static_cast<double>(widths) / static_cast<double>(passes);
  state.counters["breakers"] = static_cast<double>(breakers) / static_cast<double>(passes);
  return beside_peer(state, std::move(times), peer);
}

void second_pass(benchmark::State& state, const std::string& markup) {
  Page p(markup);
  Layout lx(p.doc, p.cx);
  lx.layout_document(800);
  for (auto _ : state) benchmark::DoNotOptimize(lx.layout_document(800));
  state.counters["cache_hits"] = static_cast<double>(lx.st.cache_hits);
}

void BM_ColdNews(benchmark::State& s) { cold(s, news(), "news"); }
void BM_WidthChangeNews(benchmark::State& s) { cold(s, news(), "news", 900); }
void BM_ColdParagraphs(benchmark::State& s) { cold(s, paragraphs(), "paragraphs"); }
void BM_ColdStaircase(benchmark::State& s) {
  staircase_1k_ms = cold(s, staircase(1000), "staircase");
}
// Ten times the floats: placement is linear when the time is ten times the 1,000-float one.
void BM_ColdStaircase10k(benchmark::State& s) {
  const double ours = cold(s, staircase(10000), "staircase_10k");
  s.counters["over_1k_floats"] = staircase_1k_ms > 0 ? ours / staircase_1k_ms : 0;
}
void BM_ColdLongWord(benchmark::State& s) { cold(s, long_word(), "long_word"); }
void BM_SecondPassNews(benchmark::State& s) { second_pass(s, news()); }

BENCHMARK(BM_ColdNews)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WidthChangeNews)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdParagraphs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdStaircase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdStaircase10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdLongWord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SecondPassNews)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
