// Update speed on a 5,000-element page, each against a fresh create_updatable plus its first
// layout (the rebuild the renderer falls back to), printed as a ratio counter ("x_fresh"):
// - one class switch through update_holes replayed from flip memory, then what the renderer
//   runs after it (nothing to lay out after a paint-only verdict);
// - the same switch its first time (re-matched; the flip memory forgotten before each);
// - a class switch that moves boxes, then the layout, beside a layout pass after one box was
//   marked (what every layout of this page costs when one box changed);
// - update_from_string of a 20,000-element page with one attribute outside the holes changed
//   (the structure path), and its fresh build.
// The peer is headless Chromium: classList.toggle then offsetHeight against body.innerHTML of
// the page then offsetHeight, by tools/oracle/bench_update_chromium.mjs.
//
// On the shared build machine (2026-12-31, one pinned core, process CPU time): a fresh build
// with its layout 47.6 ms; the replayed paint-only switch 5.0 us (x10,500; Chromium 14 us,
// x7,700 against its 107 ms innerHTML build), its first, re-matched time 16.3 us (x2,800).
// update_from_string of 19,800 elements with one title changed: 215 ms (x0.84 of its fresh
// build; x1.01 and x1.11 in two runs under load), the attribute retag rebuilding the render
// tree.
//
// The switch that moves boxes: its rule only sizes a box, so the render tree and the
// positioned-box walk are kept, the scan of what boxes read of their context covers the
// switched element's subtree and ancestors, and the layout pass lays out the paragraph and its
// ancestors again while the sections, in-flow blocks of a context without floats, are served
// from their layout caches. On the shared machine under load (2026-12-31, process CPU time,
// medians of 5, each beside the fresh build of the same run): 1.79 ms against 45 ms (x25) and
// 2.24 ms against 50 ms (x22); a quieter single run 0.62 ms against 77 ms (x125). It was
// 12.5 ms (x4.0) while only boxes that start a formatting context kept their layout and every
// restyle scanned the whole tree (Chromium 569 us, x188). What is left is mostly the
// document-size walk: the sections' cache hits mark them, so it looks at their children again.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "vellum/patch/testing/patch_page.h"

namespace {

constexpr std::string_view kUpdateCss = ".A{color:red}.B{color:blue}.W{width:50px}";

// The root, 555 sections of 9 tag elements, the switched paragraph first.
std::string update_page(int sections) {
  std::string s = "<html><body><div id=\"root\"><p id=\"t\" class=\"A\">switched</p>";
  for (int i = 0; i < sections; ++i)
    s += "<section><p>a b</p><p>c</p><span>d</span><div><p>e</p></div><ul><li>f</li><li>g</li>"
         "</ul></section>";
  return s + "</div></body></html>";
}

// Process CPU time: the build machine is shared, so wall time counts other work too.
double cpu_now() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }
double seconds_since(double t0) { return cpu_now() - t0; }

// The median of a few fresh builds with their first layout, in seconds.
double fresh_seconds(const std::string& markup) {
  static std::map<size_t, double> memo;
  auto it = memo.find(markup.size());
  if (it != memo.end()) return it->second;
  std::vector<double> runs;
  for (int r = 0; r < 5; ++r) {
    vellum::testing::PatchPage p;
    const double t0 = cpu_now();
    p.load(markup, kUpdateCss);
    p.layout(800);
    runs.push_back(seconds_since(t0));
  }
  std::sort(runs.begin(), runs.end());
  return memo[markup.size()] = runs[2];
}

void BM_FreshBuildAndLayout(benchmark::State& state) {
  const std::string markup = update_page(555);
  for (auto _ : state) {
    vellum::testing::PatchPage p;
    p.load(markup, kUpdateCss);
    benchmark::DoNotOptimize(p.layout(800));
  }
}
BENCHMARK(BM_FreshBuildAndLayout)->Unit(benchmark::kMillisecond);

// Switches the paragraph's class between `a` and `b`; `forget` empties its flip memory first.
void class_switch(benchmark::State& state, const char* a, const char* b, bool forget) {
  const std::string markup = update_page(555);
  vellum::testing::PatchPage p(markup, kUpdateCss);
  p.layout(800);
  const vellum::ElementId t = p.by_id("t");
  bool flip = false, paint_only = true;
  double spent = 0;
  size_t laid_out = 0;
  for (auto _ : state) {
    if (forget) p.doc.forget_flips(t);
    const double t0 = cpu_now();
    bool changed = false;
    if (!p.doc.update_holes(p.cx, {{"class", flip ? a : b, t, false}}, changed))
      state.SkipWithError("the switch was refused");
    paint_only = paint_only && p.doc.patch_state.last_patch_paint_only;
    if (changed && !p.doc.patch_state.last_patch_paint_only) {
      p.layout(800);
      ++laid_out;
    }
    spent += seconds_since(t0);
    flip = !flip;
  }
  const double per = spent / static_cast<double>(state.iterations());
  state.counters["x_fresh"] = fresh_seconds(markup) / per;
  state.counters["layouts"] = static_cast<double>(laid_out);
  state.counters["elements"] = static_cast<double>(p.doc.size());
}

void BM_ClassSwitchReplayed(benchmark::State& state) { class_switch(state, "A", "B", false); }
void BM_ClassSwitchFirstTime(benchmark::State& state) { class_switch(state, "A", "B", true); }
void BM_ClassSwitchMovingBoxes(benchmark::State& state) { class_switch(state, "A", "W", false); }
BENCHMARK(BM_ClassSwitchReplayed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClassSwitchFirstTime)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClassSwitchMovingBoxes)->Unit(benchmark::kMicrosecond);

// A layout pass after a change that touched one box: the floor of a switch that moves boxes
// (0.34 to 1.96 ms under load; 10.8 to 13.6 ms when every section was laid out again).
void BM_LayoutAfterOneDirtyBox(benchmark::State& state) {
  const std::string markup = update_page(555);
  vellum::testing::PatchPage p(markup, kUpdateCss);
  p.layout(800);
  const vellum::ElementId t = p.by_id("t");
  for (auto _ : state) {
    p.doc.layout_dirty.push_back(t);
    benchmark::DoNotOptimize(p.layout(800));
  }
}
BENCHMARK(BM_LayoutAfterOneDirtyBox)->Unit(benchmark::kMicrosecond);

// update_from_string on 19,800 elements (20,000 is the most the structure path takes): one title outside the holes goes back and forth.
void BM_UpdateFromString20000(benchmark::State& state) {
  std::string a = update_page(2200);
  const size_t at = a.find("<section>");
  std::string b = a;
  b.replace(at, 9, "<section title=\"x\">");
  vellum::testing::PatchPage p(a, kUpdateCss);
  p.layout(800);
  bool flip = false;
  double spent = 0;
  for (auto _ : state) {
    const double t0 = cpu_now();
    bool changed = false;
    if (!p.doc.update_from_string(p.cx, flip ? a : b, changed))
      state.SkipWithError("the update was refused");
    if (changed && !p.doc.patch_state.last_patch_paint_only) p.layout(800);
    spent += seconds_since(t0);
    flip = !flip;
  }
  state.counters["x_fresh"] = fresh_seconds(a) / (spent / static_cast<double>(state.iterations()));
  state.counters["elements"] = static_cast<double>(p.doc.size());
}
BENCHMARK(BM_UpdateFromString20000)->Unit(benchmark::kMillisecond);

}  // namespace
