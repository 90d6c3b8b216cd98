// Form controls at scale: a form of 1,000 controls (text and number boxes, checkboxes, radios,
// ranges, selects, textareas, buttons, meters and progress bars, ten to a row) with the native
// look asked for through the marker values. Measured: the attribute pass over the whole form
// again (every control detaches and rebuilds its parts), the style computation of the document,
// a forced layout (the width changes between 800 and 801 px each time), one paint of the whole
// document into a host that only counts, and one value change parsed 10,000 times. The counter
// `growth_per_reparse` is the number of element records an attribute pass adds: 0, since a pass
// reuses the parts the previous one detached.
//
// The peer is headless Chromium's forced layout of the same form (tools/oracle/
// bench_forms_chromium.mjs, run by hand): the root's width changed and offsetHeight read.
// On the shared build machine (2026-12-17, eight people building; chromium-headless-shell,
// median of 7): forced layout 13.1 ms; every value attribute set again, then style and layout,
// 34.1 ms. Ours (three runs, CPU time, wall time two to four times that under the load):
// attribute pass 3.2-3.6 ms, styles 23-26 ms, forced layout 12.1-14.5 ms (about 1× Chromium's),
// paint 9-10 ms (7,100 calls), one value change parsed again 3.3 us; growth per re-parse 0.
#include <benchmark/benchmark.h>

#include <string>

#include "../vellum_layout/bench_page.h"
#include "vellum/layout/el_form_draw.h"
#include "vellum/layout/layout.h"
#include "vellum/paint/paint.h"
#include "vellum/paint/testing/counting_host.h"
#include "vellum/style/declaration_cache.h"

namespace {

// The marker sheet of testdata/pages/forms.html, then 1,000 controls; the chromium script makes
// the same markup.
std::string form() {
  std::string s =
      "<html><head><style>"
      "input, select, textarea, button { appearance: auto; font-size: 13.333px;"
      " border: 1px solid rgba(1, 2, 3, 0.004); background-color: rgba(3, 2, 1, 0.004);"
      " color: rgba(2, 3, 1, 0.004); margin: 2px; }"
      "input, textarea { padding: 1.01px 2.02px 1.01px 2.01px; }"
      "button { padding: 0.01px 6.01px 1.01px 6.01px; } select { border-radius: 5px; }"
      "input { display: inline-block; } meter, progress { appearance: auto; display: inline-block;"
      " width: 80px; height: 16px; } div { display: block; }"
      "</style></head><body><form>";
  for (int i = 0; i < 1000; ++i) {
    if (i % 10 == 0) s += "<div>";
    const std::string n = std::to_string(i);
    switch (i % 10) {
      case 0: s += "<input value=\"v" + n + "\">"; break;
      case 1: s += "<input type=checkbox checked>"; break;
      case 2: s += "<input type=radio name=r" + n + ">"; break;
      case 3: s += "<input type=range value=" + std::to_string(i % 100) + ">"; break;
      case 4: s += "<select><option>a</option><option selected>b" + n + "</option></select>"; break;
      case 5: s += "<textarea placeholder=\"note " + n + "\"></textarea>"; break;
      case 6: s += "<button>b" + n + "</button>"; break;
      case 7: s += "<meter value=0." + std::to_string(i % 10) + "></meter>"; break;
      case 8: s += "<progress value=0.5></progress>"; break;
      case 9: s += "<input type=number value=" + n + ">"; break;
    }
    if (i % 10 == 9) s += "</div>";
  }
  return s + "</form></body></html>";
}

using vellum::testing::CountingHost;

struct Page {
  vellum::Names names;
  CountingHost host;
  vellum::DeclarationCache cache;
  vellum::StyleCx cx{names, host, cache, {}};
  vellum::Document doc;
  vellum::paint::PaintState state;
  Page() {
    vellum::layout::install_layout_hooks();
    vellum::layout::install_form_controls();
    doc = vellum::Document::create_updatable(form(), vellum::bench::master(), cx);
    vellum::layout::Layout(doc, cx).layout_document(800);
  }
  vellum::Env env() { return vellum::Env{names, host}; }
};

Page& page() {
  static Page p;
  return p;
}

void bm_attribute_pass(benchmark::State& state) {
  Page& p = page();
  const size_t before = p.doc.size();
  uint64_t passes = 0;
  for (auto _ : state) {
    p.doc.parse_attributes(p.env(), *p.doc.root);
    ++passes;
  }
  // The tree changed under the render tree: rebuild it for the other benchmarks.
  p.doc.compute_styles(p.cx, *p.doc.root, true);
  vellum::layout::Layout(p.doc, p.cx).recreate_render_tree_after_patch();
  state.counters["growth_per_reparse"] =
      double(p.doc.size() - before) / double(passes ? passes : 1);
}

void bm_value_changes(benchmark::State& state) {
  Page& p = page();
  vellum::ElementId input = 0;
  while (p.doc.el(input).kind != vellum::ElementKind::input) ++input;
  const size_t before = p.doc.size();
  uint64_t n = 0;
  for (auto _ : state) {
    p.doc.set_attr(p.names, input, "value", std::to_string(n++));
    p.doc.parse_attributes(p.env(), input);
  }
  state.counters["growth_per_reparse"] = double(p.doc.size() - before) / double(n ? n : 1);
}

void bm_styles(benchmark::State& state) {
  Page& p = page();
  for (auto _ : state) p.doc.compute_styles(p.cx, *p.doc.root, true);
  vellum::layout::Layout(p.doc, p.cx).recreate_render_tree_after_patch();
}

void bm_forced_layout(benchmark::State& state) {
  Page& p = page();
  float width = 800;
  for (auto _ : state) {
    width = width == 800 ? 801 : 800;
    benchmark::DoNotOptimize(vellum::layout::Layout(p.doc, p.cx).layout_document(width));
  }
}

void bm_paint(benchmark::State& state) {
  Page& p = page();
  vellum::layout::Layout(p.doc, p.cx).layout_document(800);
  uint64_t calls = 0, frames = 0;
  for (auto _ : state) {
    const uint64_t c0 = p.host.calls;
    vellum::paint::Paint(p.doc, p.cx, p.state).draw(0, std::nullopt, false, 0, 0);
    calls += p.host.calls - c0;
    ++frames;
  }
  state.counters["calls_per_frame"] = double(calls) / double(frames ? frames : 1);
}

BENCHMARK(bm_attribute_pass)->Unit(benchmark::kMillisecond);
BENCHMARK(bm_value_changes)->Iterations(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_styles)->Unit(benchmark::kMillisecond);
BENCHMARK(bm_forced_layout)->Unit(benchmark::kMillisecond);
BENCHMARK(bm_paint)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
