// The costs of the element queries: the node-id index rebuilt over a page of 20,000 elements
// that all carry node ids, one lookup with a border box (the loop the core runs for
// getBoundingClientRect and offsetTop), the animation pass's declaration scan answered from
// its cache and computed afresh, an occlusion test over 1,000 boxes (its list built once per
// render-list stamp, and built afresh), the text runs of the news page, the sampled bounds of a
// 10,000-curve path, and CursorStyles::pointer per pointer move (same generation, hover moving;
// and a new generation with one changed text before each question).
//
// The peer is headless Chromium running getBoundingClientRect and offsetTop over every element
// of the same pages (tools/oracle/bench_document_queries_chromium.mjs, run by hand; the card
// page keeps 19,997 of its 20,000 node ids here, the document's element limit taking the last
// three). On the shared build machine (2026-12-31 03:25 UTC, load average about 37 on 15
// cores; chromium-headless-shell 156, median of 7 runs):
// - the card page's loop: chromium 155.8 ms; ours 8.1 / 7.3 ms wall / CPU (0.05x);
// - the 1,000 positioned boxes: chromium 10.0 ms; ours 0.30 / 0.28 ms (0.03x).
// The rest, ours only: index rebuild 1.18 ms for 19,997 ids; the declaration scan 0.08 us from
// its cache, 29 ms afresh; an occlusion test 3.2 us, 218 us with its list rebuilt; the news
// page's 184,904 text runs 90 ms; the bounds of a 10,000-curve path 17 ms; CursorStyles::pointer
// with the hover moving 0.87 ms per move (a restyle of the 20,000-element cursor document).
// Rerun 2026-12-31 04:37 UTC (load about 20): 0.65 to 0.87 ms per move, as before; with one
// text of the card page changed before each question, 0.57 to 0.64 ms with the cursor document
// updated in place, against 115 ms when it was built anew from each markup.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "../vellum_paint/bench_pages.h"
#include "document/events_host.h"
#include "document/testing/bridge_page.h"
#include "document/testing/page_host.h"
#include "helper/cursor/cursor_styles.h"

namespace {

using namespace zwidget_document;
using zwidget_document::testing::BridgePage;

// 2,000 cards of ten elements, every element with a node id.
std::string numbered_cards() {
  std::string s = "<html><body>";
  int id = 1;
  for (int i = 0; i < 2000; ++i) {
    s += "<div class=card data-zwid=" + std::to_string(id++) + " style='padding:4px;" +
         (i % 10 == 0 ? "animation:a 1s;" : "") + "'>";
    for (int k = 0; k < 9; ++k)
      s += "<span data-zwid=" + std::to_string(id++) + ">w" + std::to_string(k) + "</span>";
    s += "</div>";
  }
  return s + "</body></html>";
}

BridgePage& cards_page() {
  static BridgePage* page = [] {
    auto* p = new BridgePage;
    p->open(numbered_cards(), 800);
    return p;
  }();
  return *page;
}

void BM_IndexRebuild(benchmark::State& state) {
  BridgePage& p = cards_page();
  for (auto _ : state) {
    BridgeView v = p.view();
    engine::index_widget_ids(v);
    benchmark::DoNotOptimize(p.state.index.data());
  }
  state.counters["entries"] = static_cast<double>(p.state.index.size());
}
BENCHMARK(BM_IndexRebuild)->Unit(benchmark::kMillisecond);

const std::vector<std::string> kQualifying = {"animation", "animation-name", "transition",
                                              "transition-property", "backdrop-filter",
                                              "filter", "box-shadow"};

void BM_DeclarationScan(benchmark::State& state) {
  BridgePage& p = cards_page();
  const bool cached = state.range(0) != 0;
  for (auto _ : state) {
    if (!cached) p.doc.bump_generation();
    BridgeView v = p.view();
    benchmark::DoNotOptimize(engine::elements_declaring(v, {"animation", "opacity"}, kQualifying, {}));
  }
}
BENCHMARK(BM_DeclarationScan)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

BridgePage& boxes_page() {
  static BridgePage* page = [] {
    auto* p = new BridgePage;
    std::string s = "<html><body>";
    for (int i = 0; i < 1000; ++i)
      s += "<div data-zwid=" + std::to_string(i + 1) + " style='position:absolute;left:" +
           std::to_string(i % 40 * 10) + "px;top:" + std::to_string(i / 40 * 10) +
           "px;width:30px;height:30px;background:#abc'></div>";
    p->open(s + "</body></html>", 800);
    p->record_paint_order();
    return p;
  }();
  return *page;
}

// getBoundingClientRect and offsetTop over every element of a page: the card page (range 0)
// or the 1,000 positioned boxes (range 1).
void BM_BoundingRectLoop(benchmark::State& state) {
  BridgePage& p = state.range(0) == 0 ? cards_page() : boxes_page();
  BridgeView v = p.view();
  vellum::layout::Layout lx = p.lx();
  const int64_t last = static_cast<int64_t>(p.state.index.size());
  for (auto _ : state) {
    double sum = 0;
    for (int64_t node = 1; node <= last; ++node) {
      const std::optional<vellum::ElementId> e = engine::lookup(v, node);
      if (!e) continue;
      sum += boxes::border_box_of(lx, *e).y;
      if (auto item = lx.get_render_item(*e)) sum += boxes::offsets_of(lx, *item).top;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["elements"] = static_cast<double>(last);
}
BENCHMARK(BM_BoundingRectLoop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Occluders(benchmark::State& state) {
  BridgePage& p = boxes_page();
  const bool rebuilt = state.range(0) != 0;
  const vellum::ElementId first = *engine::lookup(p.view(), 1);
  for (auto _ : state) {
    if (rebuilt) ++p.stamp;
    BridgeView v = p.view();
    std::vector<int64_t> ids;
    benchmark::DoNotOptimize(
        engine::occluders(v, true, first, {0, 0, 30, 30}, ElementSet{}, &ids, 16));
  }
}
BENCHMARK(BM_Occluders)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_TextRunsNews(benchmark::State& state) {
  static BridgePage* page = [] {
    auto* p = new BridgePage;
    p->open(vellum::bench::news(), 800);
    return p;
  }();
  zwidget_document::testing::PageHost host(*page);
  size_t runs = 0;
  for (auto _ : state) runs = host.text_runs_of().size();
  state.counters["runs"] = static_cast<double>(runs);
}
BENCHMARK(BM_TextRunsNews)->Unit(benchmark::kMicrosecond);

void BM_PathBounds10000Curves(benchmark::State& state) {
  vellum::PathBuilder path;
  path.move_to(0, 0);
  for (int i = 0; i < 10000; ++i)
    path.cubic(float(i), 10, float(i) + 0.5f, -10, float(i + 1), 0);
  for (auto _ : state) benchmark::DoNotOptimize(boxes::path_bounds(path));
}
BENCHMARK(BM_PathBounds10000Curves)->Unit(benchmark::kMillisecond);

class FixedSource final : public zwidget_helper_cursor::CursorSource {
 public:
  zwidget_helper_cursor::CursorSnapshot snap;
  uint32_t generation() override { return 1; }
  zwidget_helper_cursor::CursorSnapshot snapshot() override { return snap; }
};

void BM_CursorPointerPerMove(benchmark::State& state) {
  FixedSource source;
  source.snap = {numbered_cards(), "a:hover, .card:hover { cursor: pointer }", 800, 600};
  zwidget_helper_cursor::CursorStyles styles(
      std::make_shared<zwidget_helper_cursor::StyleConfig>(), 1);
  int64_t hover = 1;
  for (auto _ : state) {
    hover = hover % 20000 + 1;
    benchmark::DoNotOptimize(styles.pointer(source, hover, hover, 0));
  }
}
BENCHMARK(BM_CursorPointerPerMove)->Unit(benchmark::kMicrosecond);

// A renderer whose document changes between moves: each question sees a new generation and a
// markup whose one text differs, which the cursor document takes in place.
class ChangingSource final : public zwidget_helper_cursor::CursorSource {
 public:
  std::string a, b;
  uint32_t gen = 1;
  uint32_t generation() override { return gen; }
  zwidget_helper_cursor::CursorSnapshot snapshot() override {
    return {gen % 2 ? a : b, "a:hover, .card:hover { cursor: pointer }", 800, 600};
  }
};

void BM_CursorPointerAfterTextChange(benchmark::State& state) {
  ChangingSource source;
  source.a = numbered_cards();
  source.b = source.a;
  source.b.replace(source.b.find(">w0<"), 4, ">x0<");
  zwidget_helper_cursor::CursorStyles styles(
      std::make_shared<zwidget_helper_cursor::StyleConfig>(), 1);
  for (auto _ : state) {
    ++source.gen;
    benchmark::DoNotOptimize(styles.pointer(source, 2, 2, 0));
  }
}
BENCHMARK(BM_CursorPointerAfterTextChange)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
