// Paint speed: the container calls of one frame of a laid-out page, made by Paint::draw into a
// host that only counts them. Pages: the news page of the page corpus and a page of 20,000
// elements (2,000 cards of a heading, two paragraphs, a list of three items and a link, with
// borders, radii, shadows and a gradient). Frames: the whole document without a clip, and the
// first 800 × 600 viewport with culling (the renderer's frame), cold (no ink kept: the subtree
// ink of every box is computed) and warm (the next frames). The repaint rows are chromium's
// scenario: the body's background colour is set through its style attribute, the body is
// restyled, a layout pass runs, and the viewport frame is painted ("_paint": the frame alone).
// Counters give the calls per frame.
//
// The peer is headless Chromium's Paint and PrePaint trace events of one repaint of the same pages
// at 800 × 600 after a change of the body's background colour (tools/oracle/bench_paint_chromium.mjs,
// run by hand). On the shared build machine (2026-12-17, chromium-headless-shell, medians of 7):
// news 1.46 ms, cards 2.21 ms.
//
// Ours, CPU best of 3 on the loaded machine (2026-12-17, after the ink was kept across layouts
// and paint-only restyles stopped marking layout dirty): repaint cards 0.77 ms for the paint
// (before: 20-22 ms) and 12.8 ms with style and layout (before: 141-181 ms); news 33 ms for the
// paint and 150 ms with layout (an image made every ancestor of it uncacheable for layout, so
// each pass laid out 6,013 boxes of news again and the ink of their subtrees was made again).
// Since boxes above images are cached and the document-size walk reuses the extents of boxes
// layout did not mark (2026-12-17 evening, interleaved with the build before, two runs, wall):
// news repaint 0.35-0.53 ms whole (171-218 before), 0.25-0.39 ms its paint (38-42 before);
// cards 0.51-0.60 ms whole (16.6-17.5 before), 0.33-0.34 ms its paint. At 19:07, chromium's
// Paint+PrePaint 2.73 ms (news) and 3.77 ms (cards) right before ours, medians of 3, wall / CPU:
// news repaint 0.78 / 0.48 ms whole and 0.39 / 0.26 ms its paint (the build before 386 / 192
// and 68 / 37 ms); cards 1.18 / 0.70 ms whole, 0.74 / 0.43 ms its paint. Viewport frame warm 0.28 ms (news, 78 calls) and 0.35 ms (cards, 74 calls), cold
// 30 ms and 22 ms; the whole document 125 ms (news, 90,224 calls) and 70 ms (cards, 46,000
// calls). Quiet-machine figures before these changes: warm 0.058 / 0.13 ms, cold 24 / 15 ms,
// whole 56 / 39 ms.
//
// The cold frame is bound by memory: news has 194,082 live boxes and cards 74,002, 384-byte
// records each, and the ink reads every one of them, its element and its style. With the
// children's records asked for ahead of the walk (A/B on the loaded machine): news 35 to 30 ms,
// cards 24 to 17 ms, about 150 ns a box.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_pages.h"
#include "vellum/layout/layout.h"
#include "vellum/paint/paint.h"
#include "vellum/paint/paint_records.h"
#include "vellum/paint/testing/counting_host.h"
#include "vellum/style/declaration_cache.h"

namespace {


using vellum::testing::CountingHost;

struct Page {
  vellum::Names names;
  CountingHost host;
  vellum::DeclarationCache cache;
  vellum::StyleCx cx{names, host, cache, {}};
  vellum::Document doc;
  vellum::paint::PaintState state;
  explicit Page(const std::string& markup) {
    vellum::layout::install_layout_hooks();
    doc = vellum::Document::create_updatable(markup, vellum::bench::master(), cx);
    vellum::layout::Layout(doc, cx).layout_document(800);
  }
  // The body's element, for the repaint after a change of its background colour.
  vellum::ElementId body() const {
    for (vellum::ElementId e = 0; e < doc.size(); ++e)
      if (doc.el(e).is_tag() && doc.get_tag_name(names, e) == "body") return e;
    return 0;
  }
  // The document pipeline after a script sets the body's background colour: the style
  // attribute, the element's style computed again (its cascade marks its layout stale), a
  // layout pass.
  void restyle_body(int n) {
    const vellum::ElementId b = body();
    doc.set_attr(names, b, "style", n % 2 ? "background-color:#fefefe" : "background-color:#fdfdfd");
    doc.compute_styles(cx, b, false);
    vellum::layout::Layout(doc, cx).layout_document(800);
  }
  void frame(bool viewport) {
    vellum::paint::Paint p(doc, cx, state);
    if (viewport)
      p.draw(0, vellum::Position{0, 0, 800, 600}, true, 0, 0);
    else
      p.draw(0, std::nullopt, false, 0, 0);
  }
};

Page& page(const std::string& name) {
  static Page news_page(vellum::bench::news());
  static Page cards_page(vellum::bench::cards());
  return name == "news" ? news_page : cards_page;
}

void bm_frame(benchmark::State& state, const std::string& name, bool viewport, bool cold) {
  Page& p = page(name);
  uint64_t calls = 0, frames = 0;
  for (auto _ : state) {
    if (cold) {
      // The first frame after a layout that changed every box: no ink kept.
      state.PauseTiming();
      p.state.ink_cache.clear();
      state.ResumeTiming();
    }
    const uint64_t c0 = p.host.calls;
    p.frame(viewport);
    calls += p.host.calls - c0;
    ++frames;
  }
  state.counters["calls_per_frame"] = double(calls) / double(frames ? frames : 1);
  state.counters["boxes"] = double(vellum::layout::layout_state(p.doc).tree.counts().first);
}

// Chromium's scenario: the body's background colour changes, style and layout run as the
// document's pipeline runs them, and the viewport frame is painted. Timed whole ("repaint") and
// as the paint alone ("repaint_paint", restyle and layout paused).
void bm_repaint(benchmark::State& state, const std::string& name, bool paint_only) {
  Page& p = page(name);
  p.frame(true);
  uint64_t calls = 0, frames = 0;
  int n = 0;
  for (auto _ : state) {
    if (paint_only) state.PauseTiming();
    p.restyle_body(++n);
    if (paint_only) state.ResumeTiming();
    const uint64_t c0 = p.host.calls;
    p.frame(true);
    calls += p.host.calls - c0;
    ++frames;
  }
  state.counters["calls_per_frame"] = double(calls) / double(frames ? frames : 1);
}

BENCHMARK_CAPTURE(bm_repaint, news_repaint, std::string("news"), false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bm_repaint, news_repaint_paint, std::string("news"), true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bm_repaint, cards20k_repaint, std::string("cards"), false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bm_repaint, cards20k_repaint_paint, std::string("cards"), true)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(bm_frame, news_whole, std::string("news"), false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bm_frame, news_viewport_cold, std::string("news"), true, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bm_frame, news_viewport_warm, std::string("news"), true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bm_frame, cards20k_whole, std::string("cards"), false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bm_frame, cards20k_viewport_cold, std::string("cards"), true, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bm_frame, cards20k_viewport_warm, std::string("cards"), true, false)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
