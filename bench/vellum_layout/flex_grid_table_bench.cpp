// Layout II speed: cold layout (a fresh document each iteration, only the pass is timed) of flex
// containers nested 10 and 20 deep (each holding two items and the next container), a 100 × 100
// grid of auto-placed items, a table at the 200,000-slot limit (400 rows of 500 columns, in
// 14,450 cells with column spans; the table rows stop with an error when it has other counts or
// reaches past the limit) and, on a 20,000-element page of absolutely positioned cards, one hit
// test per pointer move (a walk of points over the page).
//
// The peer is headless Chromium: forced layout of the same pages (performance.now() around
// offsetHeight after the root's width changes) and document.elementFromPoint per call, measured
// by tools/oracle/bench_layout2_chromium.mjs and compared as ratios. On the shared build machine
// (2026-12-17 13:00 UTC, load average about 20 on 8 cores; chromium-headless-shell medians of 7
// (wall), run before and after ours; ours medians of 3, wall / CPU):
// - nested flex 10 deep: chromium 0.60-0.70 ms; ours 0.65 / 0.56 ms (1.0x; 2,750 ms before
//   measurements were shared, 8 ms before content measurements were taken at an open width);
// - nested flex 20 deep: chromium 0.70 ms; ours 3.4 / 3.1 ms (4.5-4.8x; 1,220 ms and 238,046
//   renders in the morning, 1,095 renders now: a width-stable item is measured once at an open
//   width and, when its unbreakable content does not fit, takes the width it is given);
// - 100 x 100 grid: chromium 36.9-39.7 ms; ours 84 / 64 ms (2.1-2.3x wall, 1.6-1.7x CPU; was
//   108-113 ms: text-overflow was looked up by name in every inline layout);
// - the slot-limit table: chromium 0.6-0.8 ms (its table is wider than the root, so the width
//   change does not lay it out again: no like-for-like figure); ours 208 / 169 ms;
// - elementFromPoint: chromium 3,072-3,223 us per call; ours 54 / 50 us (0.02x).
// Again at 19:00 UTC, load average about 20, interleaved (chromium, ours, the build before,
// twice; ours medians of 3, wall / CPU), with callgrind instructions per cold pass beside:
// - nested flex 10: chromium 0.40-0.70 ms; ours 1.38 / 0.67-0.78 ms, 3.68M -> 3.11M
//   instructions (329 -> 273 renders: a column item of unbreakable, width-stable content has its
//   content height measured once at an open width);
// - nested flex 20: chromium 0.50-0.80 ms; ours 4.1-5.1 / 2.5 ms (the build before 4.6-5.7 /
//   2.6-3.6), 13.59M -> 10.62M instructions (1,095 -> 845 renders): 3-5x on this machine. What
//   is left grows with the depth: every width an ancestor tries for a narrow measurement lays
//   the items out at that width, where unbreakable content does not fit;
// - 100 x 100 grid: chromium 36-46 ms; ours 119-130 / 78-82 ms (the build before 97-148 /
//   49-91), 177.7M -> 178.1M instructions: unchanged, two renders per item (the content
//   contribution, then the column width);
// - elementFromPoint: chromium 3,070-3,215 us; ours 105 / 58 us.
// At 21:00 UTC both of chromium's scenarios, each beside ours (chromium: two runs of the script,
// medians of 7; ours: medians of 3, wall / CPU). Chromium's forced layout after the width change
// reuses what its caches allow, so the like-for-like row of ours is the width-change one (the
// page laid out at 900 px, then at 800 px timed); its cold layout (LayoutDuration around a
// rebuild of the body's boxes) is the peer of our cold rows:
// - nested flex 20: width change chromium 0.40-0.70 ms, ours 0.18 / 0.16 ms (82 renders); cold
//   chromium 1.07-2.15 ms, ours 2.8 / 2.5 ms;
// - 100 x 100 grid: width change chromium 24-39 ms, ours 32.5 / 32.0 ms; cold chromium 180-222
//   ms, ours 108-121 / 97-103 ms;
// - the slot-limit table: width change chromium 0.6-0.8 ms (it does not lay the table out
//   again), ours 63 / 63 ms (39,913 renders); cold chromium 3,170-4,170 ms, ours 238-268 /
//   226-228 ms.
// At 21:25 UTC, load average about 20, interleaved the same way, after width-free table cells
// are measured once at an open width (ours wall / CPU):
// - nested flex 10: width change chromium 0.70 ms; cold chromium 0.96-1.08 ms, ours 0.44 /
//   0.40 ms;
// - nested flex 20: width change chromium 0.60-0.70 ms, ours 0.25 / 0.20 ms (0.3-0.4x); cold
//   chromium 1.79-1.97 ms, ours 2.36 / 2.19 ms (1.1-1.3x);
// - 100 x 100 grid: width change chromium 32-37 ms, ours 38 / 33 ms (0.9-1.2x); cold chromium
//   157-162 ms, ours 72 / 61 ms (0.4x);
// - the slot-limit table: width change chromium 0.6-0.7 ms, ours 13.5 / 11.7 ms (3 renders: the
//   table's own render walks its 200,000 slots and serves 20,000 cells from their caches;
//   17-20x, left over); cold chromium 2,784-2,829 ms, ours 150 / 131 ms (0.05x);
// - elementFromPoint: chromium 1,322-1,482 us; ours 72 / 66 us.
// On 2026-12-18 at 02:42-02:50 UTC, load average 21-33, interleaved twice (ours medians of 3,
// wall / CPU; chromium medians of 7), after a table keeps its cells when its pass reads what
// the last read and a width-free grid item contributes its widths from one measurement at an
// open width:
// - nested flex 10: cold chromium 0.50-0.92 ms, ours 0.43-0.48 / 0.38-0.40 ms;
// - nested flex 20: width change chromium 0.20 ms, ours 0.14-0.15 / 0.14 ms; cold chromium
//   0.88-0.91 ms, ours 1.34-1.65 / 1.17-1.26 ms (1.3-1.9x, the largest ratio left);
// - 100 x 100 grid: width change chromium 19.6-20.2 ms, ours 4.7-8.8 / 4.4-7.0 ms (3 renders,
//   20,003 before; 156.8M -> 31.3M instructions); cold chromium 98-108 ms, ours 36-46 / 33-38 ms;
// - the table: width change chromium 0.5-0.6 ms, ours 0.030-0.031 / 0.026-0.028 ms (no cell is
//   visited; 41.8M -> 0.14M instructions, 7.1 ms before on a quiet machine); cold chromium
//   2,035-3,034 ms, ours 90-110 / 82-89 ms;
// - elementFromPoint: chromium 1,549 us; ours 58-61 / 48-49 us.
// Up to then the table page (400 rows of 500 single cells) was cut by the document's 20,000 tag
// elements: about 19,950 cells (39 full rows), not the 200,000 slots chromium laid out, so its
// cold row was no like-for-like comparison. The page now reaches the limit within the cap: a
// row of 500 single cells, then rows of 20 cells spanning 25 columns and of 50 spanning 10 (both
// sides lay out 400 x 500 slots; chromium counts 400 rows of 500 columns and 14,855 elements).
// At 02:53-03:04 UTC, load average 10-18, interleaved (chromium, ours, chromium, ours, chromium;
// ours medians of 3, wall / CPU; chromium medians of 7):
// - the table: cold chromium 142-254 ms (153, 142, 254), ours 86-90 / 86-90 ms (0.35-0.6x;
//   43,353 renders, about 3 per cell); width change chromium 0.4-0.6 ms (its table is wider
//   than the root, so it is not laid out again), ours 0.039-0.052 / 0.034-0.044 ms (3 renders,
//   no cell visited);
// - nested flex 10: cold chromium 0.94-1.21 ms, ours 0.57-0.63 / 0.57-0.63 ms;
// - nested flex 20: width change chromium 0.30-0.40 ms, ours 0.13-0.27 ms; cold chromium
//   1.11-1.61 ms, ours 1.34-1.45 ms (0.8-1.3x);
// - 100 x 100 grid: width change chromium 33.5-38.7 ms, ours 5.0-5.4 ms; cold chromium
//   129-196 ms, ours 45-52 ms;
// - elementFromPoint: chromium 2,065-2,822 us; ours 61-66 / 61-62 us.
// Every layout row is within 2x chromium and the hit test within 0.5x.
// On 2027-01-02, callgrind counts of one layout pass of each page (a driver laying it out as
// these rows do), the build before that week's grid, flex, table and positioned-box work, the
// build with it, then with what follows:
// - 100 x 100 grid: cold 143.8M, 157.3M, 146.4M; width change 26.5M, 34.1M, 27.0M. The work
//   had sized the columns' intrinsic tracks three times (one sizing serves where neither the
//   constraint nor a percentage changes them), held every item to fixed maxima no track had,
//   walked the items for fixed rows, baselines and aspect ratios none had, resolved each auto
//   placement in full, and found where a line's block-level out-of-flow boxes start on every
//   line of every item, holding one or not;
// - the slot-limit table: cold 201.3M, 215.6M, 206.3M (every slot was visited again for cells
//   with percentage padding, which none has);
// - nested flex 20 deep: cold 9.67M before the work, 5.01M after.
// Side by side on one core (medians of four alternating rounds, load average 5-13), before the
// work and now: grid width change 3.93 and 3.68 ms, cold grid 25.16 and 25.19 ms, cold table
// 44.4 and 46.2 ms.
// Later that day, the timed 800 px pass of the grid's width change alone (callgrind, after the
// untimed 900 px pass), before that week's work, then before and after what follows: 26.5M,
// 28.3M and 27.4M instructions, of whose reads 512K, 760K and 626K miss a 512 KiB cache. The
// work had each walk over the items read more fields of each item's computed style (2.4 KB
// apart, so a field group is a cache line per item and walk): the items now note their
// alignments, aspect ratio and relative positioning when collected, and their box sizing,
// scrolling and width limits with their contributions; the column sizing shares its
// contributions instead of copying them, and fewer walks visit every item. Side by side on one
// core (medians of four alternating rounds, load average 2-5), before that week's work and now:
// grid width change 3.16 and 3.17 ms, cold grid 21.6 and 23.9 ms, cold table 39.5 and 43.4 ms.
// Against the build just before this change the width change went from 3.28 to 3.01 ms and the
// cold grid from 23.6 to 23.3 ms, while the cold table, whose pass runs the same 209.0M
// instructions in both, went from 42.2 to 46.4 ms: its time moves with where the code is placed.
// The block box's rare paths (aspect ratio, percentage widths, list markers, textareas, form
// controls) were then marked unlikely, which moves them out of the way of the common path's
// instruction fetches: on a quiet core (load 0.3, four alternating rounds, medians) against the
// build before the week's work, cold grid 22.5 and 23.6 ms without the marks, 21.8 and 22.3 ms
// with them; cold table 41.4 and 42.9 ms without, 40.2 and 39.3 ms with.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "vellum/layout/hit.h"
#include "vellum/layout/layout.h"
#include "vellum/layout/table.h"
#include "bench_page.h"

namespace {

using vellum::bench::Page;
using vellum::layout::Layout;

// The pages; tools/oracle/bench_layout2_chromium.mjs builds the same markup.
std::string nested_flex(int depth) {
  std::string s = "<body>";
  for (int i = 0; i < depth; ++i)
    s += "<div style='display:flex;flex-direction:" + std::string(i % 2 ? "column" : "row") +
         ";padding:2px'><div style='flex:1'>a" + std::to_string(i) +
         "</div><div style='flex:2 1 30px'>b</div>";
  for (int i = 0; i < depth; ++i) s += "</div>";
  return s + "</body>";
}

std::string grid_100() {
  std::string s = "<body><div style='display:grid;grid-template-columns:repeat(100, 1fr);"
                  "grid-auto-rows:auto;gap:1px'>";
  for (int i = 0; i < 10000; ++i) s += "<div>" + std::to_string(i % 100) + "</div>";
  return s + "</div></body>";
}

// 400 rows of 500 columns, exactly the document's 200,000 table slots, in 14,450 cells (under
// the 20,000-element cap): a first row of 500 single cells, then rows of 20 cells spanning 25
// columns and of 50 spanning 10, in turn.
constexpr int kTableRows = 400, kTableColumns = 500;
std::string big_table() {
  std::string s = "<body><table><tr>";
  for (int c = 0; c < kTableColumns; ++c) s += "<td>x</td>";
  s += "</tr>";
  for (int r = 1; r < kTableRows; ++r) {
    const int span = r % 2 ? 25 : 10;
    s += "<tr>";
    for (int c = 0; c < kTableColumns / span; ++c)
      s += "<td colspan=" + std::to_string(span) + ">x</td>";
    s += "</tr>";
  }
  return s + "</table></body>";
}

std::string cards() {
  std::string s = "<body style='position:relative'>";
  for (int i = 0; i < 10000; ++i)
    s += "<div style='position:absolute;left:" + std::to_string((i % 100) * 8) + "px;top:" +
         std::to_string((i / 100) * 6) + "px;width:7px;height:5px;z-index:" +
         std::to_string(i % 3) + "'><span>c</span></div>";
  return s + "</body>";
}


[[gnu::noinline]] void timed_pass(Page* p) { Layout(p->doc, p->cx).layout_document(800); }

// A layout at 800 px of a fresh document each iteration (only the pass is timed), after an
// untimed one at `before` px when given: chromium's measured scenario is 900 px, then 800 px.
std::unique_ptr<Page> timed_layout(benchmark::State& state, const std::string& markup,
                                   float before = 0) {
  std::unique_ptr<Page> p;
  for (auto _ : state) {
    state.PauseTiming();
    p.reset();
    p = std::make_unique<Page>(markup);
    if (before > 0) Layout(p->doc, p->cx).layout_document(before);
    state.ResumeTiming();
    timed_pass(p.get());
  }
  if (p) {
    state.counters["renders"] = double(vellum::layout::layout_state(p->doc).render_count);
    state.counters["cache_hits"] = double(vellum::layout::layout_state(p->doc).cache_hits);
  }
  return p;
}
void cold(benchmark::State& state, const std::string& markup) { timed_layout(state, markup); }
// A fixed number of iterations: each makes a page and lays it out cold, untimed, which costs
// far more than a timed pass that reuses most of it.
void width_change(benchmark::State& state, const std::string& markup) {
  timed_layout(state, markup, 900);
}

// The table rows stop with an error unless the page's table has all its rows and columns and
// takes exactly the 200,000 slots, without reaching past the limit.
void table_at_slot_limit(benchmark::State& state, float before) {
  const std::unique_ptr<Page> p = timed_layout(state, big_table(), before);
  if (!p) return;
  vellum::layout::LayoutState& st = vellum::layout::layout_state(p->doc);
  const vellum::layout::TableGrid* grid = nullptr;
  for (const vellum::layout::RenderItemId id : st.tabular_items) {
    const vellum::layout::RenderItem* it = st.tree.get(id);
    if (it && it->records && it->records->table) grid = &*it->records->table;
  }
  state.counters["slots"] = st.table_slots_used;
  if (!grid || grid->rows_count != kTableRows || grid->cols_count != kTableColumns ||
      st.table_slots_used != kTableRows * kTableColumns || st.table_limit_reported)
    state.SkipWithError("the table is not 400 x 500 at the 200,000-slot limit");
}

void BM_ColdNestedFlex10(benchmark::State& s) { cold(s, nested_flex(10)); }
void BM_ColdNestedFlex20(benchmark::State& s) { cold(s, nested_flex(20)); }
void BM_ColdGrid100x100(benchmark::State& s) { cold(s, grid_100()); }
void BM_ColdTable200kSlots(benchmark::State& s) { table_at_slot_limit(s, 0); }

void BM_WidthChangeNestedFlex20(benchmark::State& s) { width_change(s, nested_flex(20)); }
void BM_WidthChangeGrid100x100(benchmark::State& s) { width_change(s, grid_100()); }
void BM_WidthChangeTable200kSlots(benchmark::State& s) { table_at_slot_limit(s, 900); }

void BM_HitTestPerPointerMove(benchmark::State& state) {
  Page p(cards());
  Layout lx(p.doc, p.cx);
  lx.layout_document(800);
  vellum::layout::Hit hit(lx);
  uint32_t n = 0;
  for (auto _ : state) {
    const float x = static_cast<float>((n * 37) % 800) + 0.5f;
    const float y = static_cast<float>((n * 53) % 600) + 0.5f;
    ++n;
    benchmark::DoNotOptimize(hit.element_at_point(x, y, x, y));
  }
}

BENCHMARK(BM_ColdNestedFlex10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdNestedFlex20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdGrid100x100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdTable200kSlots)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WidthChangeNestedFlex20)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_WidthChangeGrid100x100)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_WidthChangeTable200kSlots)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_HitTestPerPointerMove)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
