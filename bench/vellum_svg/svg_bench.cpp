// SVG speed.
// - Path data parsing in MB/s, on 1 MiB of mixed path data (path_data.h). The peer is npm
//   svg-path-parser 1.1.0 on node 20 over the same text (path_parser_peer.mjs, run by hand).
// - A chart of 10,000 shapes (100 groups of 100 rectangles with a fill each) painted into a
//   host that counts calls: with the host's group cache (the host replays the svg's recording)
//   and without it (the host declines and the content is drawn), and a hit test per pointer
//   move over it, alone and through the document's element-under-point lookup.
// - Frames whose shapes name 1,000 or 10,000 distinct missing paint servers: the id index
//   answers each lookup, so a frame costs the same per shape at both sizes.
//
// Measured on the shared build machine (2026-12-17, -O2, loaded by eight builds; medians of 3,
// CPU time): parsing 52 MB/s against svg-path-parser's 1.64 MB/s (node 20, best of 7 wall time,
// so the ratio of at least 30 understates ours); the 10,000-shape chart 64 ms a frame drawn and
// the same with the cache on (beyond the 4,000-element walk: never replayed), the 3,000-shape
// chart 19 ms drawn and 0.001 ms replayed; a hit test 19 ms over 10,000 shapes; 1,000 and
// 10,000 missing references 8.1 ms and 73 ms a frame (linear: 8.1 and 7.3 µs a shape).
// Remembering inherited property values per walk, before -> after, in instructions (callgrind,
// steady under load): a frame of the 3,000-shape chart 56.5 -> 37.7 million (18.8k -> 12.6k a
// shape), a hit test over 10,000 shapes 57.8 -> 51.2 million (it reads one property a shape).
// In CPU time (load 17, medians of 3, noisy): the 10,000-shape chart 45.6 -> 32.2 ms a frame,
// 10,000 missing references 60 -> 44 ms a frame (still linear).
#include <benchmark/benchmark.h>

#include <string>

#include "path_data.h"
#include "vellum/layout/hit.h"
#include "vellum/layout/layout.h"
#include "vellum/layout/testing/box_font_host.h"
#include "vellum/layout/testing/layout_page.h"
#include "vellum/paint/el_svg.h"
#include "vellum/paint/paint.h"
#include "vellum/paint/svg_path.h"
#include "vellum/style/declaration_cache.h"

namespace {

void bm_path_parse(benchmark::State& state) {
  const std::string data = bench_path_data(1 << 20);
  vellum::PathBuilder b;
  for (auto _ : state) {
    b.clear();
    (void)b.parse(data);
    benchmark::DoNotOptimize(b.points.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
  state.counters["verbs"] = double(b.verbs.size());
}
BENCHMARK(bm_path_parse)->Unit(benchmark::kMillisecond);

// Counts paths; replays a recorded key when `replay` is on.
class CountingHost : public vellum::testing::BoxFontHost {
 public:
  uint64_t paths = 0;
  bool replay = false;
  std::vector<uint64_t> recorded;
  void draw_path(vellum::DrawContext, const vellum::PathBuilder&) override { ++paths; }
  void begin_group(vellum::DrawContext, const vellum::PaintGroup&) override {}
  void end_group(vellum::DrawContext) override {}
  void set_clip(const vellum::Position&, const vellum::BorderRadiuses&) override {}
  void del_clip() override {}
  bool draw_cached_group(vellum::DrawContext ctx, const vellum::Position& bounds, uint64_t key,
                         const vellum::BoundsPainter& painter) override {
    if (!replay) return false;
    for (uint64_t k : recorded)
      if (k == key) return true;
    recorded.push_back(key);
    painter(ctx, bounds);
    return true;
  }
};

struct SvgPage {
  vellum::Names names;
  CountingHost host;
  vellum::DeclarationCache cache;
  vellum::StyleCx cx{names, host, cache, {}};
  vellum::Document doc;
  vellum::paint::PaintState state;
  explicit SvgPage(const std::string& content) {
    vellum::layout::install_layout_hooks();
    vellum::paint::install_svg_hooks();
    doc = vellum::Document::create_updatable(
        "<html><body style='margin:0'><svg width=1000 height=1000>" + content +
            "</svg></body></html>",
        vellum::testing::kLayoutMaster, cx);
    vellum::layout::Layout(doc, cx).layout_document(1000);
  }
  void frame() { vellum::paint::Paint(doc, cx, state).draw(0, std::nullopt, false, 0, 0); }
  vellum::ElementId svg() const {
    for (vellum::ElementId e = 0; e < doc.size(); ++e)
      if (doc.el(e).kind == vellum::ElementKind::svg) return e;
    return 0;
  }
};

std::string chart(int groups) {
  std::string s;
  for (int g = 0; g < groups; ++g) {
    s += "<g transform='translate(" + std::to_string(g * 10) + ",0)'>";
    for (int i = 0; i < 100; ++i)
      s += "<rect y='" + std::to_string(i * 10) + "' width=8 height=8 fill='#" +
           (i % 2 ? std::string("48c") : std::string("c84")) + "'/>";
    s += "</g>";
  }
  return s;
}

// 10,000 shapes lie beyond the 4,000 elements a cache key may hash, so that chart is always
// drawn; 3,000 shapes can be replayed.
SvgPage& chart_page(int groups = 100) {
  static SvgPage p10k(chart(100));
  static SvgPage p3k(chart(30));
  return groups == 100 ? p10k : p3k;
}

void bm_chart_frame(benchmark::State& state, int groups, bool cache) {
  SvgPage& p = chart_page(groups);
  p.host.replay = cache;
  uint64_t paths = 0, frames = 0;
  for (auto _ : state) {
    const uint64_t before = p.host.paths;
    p.frame();
    paths += p.host.paths - before;
    ++frames;
  }
  state.counters["paths_per_frame"] = double(paths) / double(frames ? frames : 1);
}
BENCHMARK_CAPTURE(bm_chart_frame, chart10k_no_cache, 100, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bm_chart_frame, chart10k_group_cache, 100, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bm_chart_frame, chart3k_no_cache, 30, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bm_chart_frame, chart3k_group_cache, 30, true)->Unit(benchmark::kMillisecond);

void bm_chart_hit(benchmark::State& state) {
  SvgPage& p = chart_page();
  const vellum::ElementId svg = p.svg();
  float x = 0;
  for (auto _ : state) {
    x = x >= 999 ? 0 : x + 7.3f;
    benchmark::DoNotOptimize(vellum::paint::el_svg_element_at(
        p.doc, p.cx, p.state.svg.ids, 1, svg, vellum::Position{0, 0, 1000, 1000}, x, x));
  }
}
BENCHMARK(bm_chart_hit)->Unit(benchmark::kMillisecond);

// The same points through the document's element-under-point lookup, which asks the SVG walk
// once the svg's box is hit.
void bm_chart_element_at_point(benchmark::State& state) {
  SvgPage& p = chart_page();
  float x = 0;
  for (auto _ : state) {
    x = x >= 999 ? 0 : x + 7.3f;
    vellum::layout::Layout lx(p.doc, p.cx);
    benchmark::DoNotOptimize(vellum::layout::Hit(lx).element_at_point(x, x, x, x));
  }
}
BENCHMARK(bm_chart_element_at_point)->Unit(benchmark::kMillisecond);

void bm_missing_references(benchmark::State& state) {
  const int n = int(state.range(0));
  std::string content;
  for (int i = 0; i < n; ++i)
    content += "<rect width=1 height=1 fill='url(#missing" + std::to_string(i) + ")'/>";
  SvgPage p(content);
  for (auto _ : state) p.frame();
  state.SetItemsProcessed(int64_t(state.iterations()) * n);
}
BENCHMARK(bm_missing_references)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
