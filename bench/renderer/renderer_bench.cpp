// Render-pass speed of the renderer core: one complete pass (`Core::render`) after a DOM change
// of a widget of cards of ten nodes (a div with a title, a heading, two paragraphs and a span,
// each holding a text, and a text of its own) under a style element, 200 and 2,000 nodes, at a
// width of 320 over a fake platform. Rows: a class change of one card rendered with patches
// (the hole update's path), the removal or return of an attribute of one card rendered with
// patches (the markup patch's path: serialisation, then the diff), and a pass without a
// document (the fresh build). Counters per pass: documents built afresh and in-place updates.
//
// The peer is headless Chromium's UpdateLayoutTree and Layout trace events for the same changes
// on the same markup at 320 px (tools/oracle/bench_renderer_chromium.mjs, run by hand). On the
// shared build machine (2026-12-31, chromium-headless-shell, medians of 7): class change 0.16 ms
// (200 nodes) and 0.16 ms (2,000); attribute removal 0.12 and 0.09 ms; the body written again
// 2.1 and 15.5 ms.
//
// Ours (2026-12-31, loaded machine, RelWithDebInfo, CPU time, medians of 5): attribute removal
// 1.3 and 21 ms, in place by the markup patch; the fresh build 3.3 to 6.0 and 40 ms, so 1.6 to
// 2.8 and 2.6 times chromium's. The class change, in place by the hole update: 0.066 ms (200
// nodes) and 0.060 ms (2,000), 0.4 times chromium's, with the fresh build at 5.6 and 51 ms in
// the same run. The rule that `.card.on` adds declares the `background` shorthand, whose
// longhands all paint only: the card has element children, so its flip memory never replays,
// but each switch is one re-match with a paint-only verdict and no layout. (It was 0.85 and
// 17.6 ms while the shorthand's size, origin, clip and attachment counted as layout, every
// switch rebuilding the render tree and laying the page out.) The rows count the path of each
// pass: fresh builds and in-place updates.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "ends/testing/fake_platform.h"
#include "json/parse.h"
#include "renderer/core.h"
#include "renderer/renderer_host.h"
#include "vellum/names/string_id.h"

namespace {

using zwidget_renderer::Core;

zwidget_json::Json ops_of(const std::string& text) {
  auto parsed = zwidget_json::parse(text, 512, false);
  return parsed.ok() ? std::move(parsed).value() : zwidget_json::Json();
}

// The widget's ops: a style element and nodes/10 cards under the body (id 1). Card i is the
// div of id 100 + 10 i.
std::string widget_ops(int nodes) {
  std::string ops = R"([{"op":"el","id":1,"adopt":"body"},{"op":"el","id":2,"tag":"style"},)"
                    R"({"op":"css","id":2,"text":".card{margin:6px 0;padding:6px;border:1px )"
                    R"(solid #ccc}.card.on{background:#eef}h3{margin:0;font-size:16px}p{margin:)"
                    R"(2px 0}"},{"op":"ins","id":2,"parent":1})";
  auto el = [&](int id, const char* tag, int parent) {
    ops += R"(,{"op":"el","id":)" + std::to_string(id) + R"(,"tag":")" + tag +
           R"("},{"op":"ins","id":)" + std::to_string(id) + R"(,"parent":)" +
           std::to_string(parent) + "}";
  };
  auto text = [&](int id, const std::string& data, int parent) {
    ops += R"(,{"op":"text","id":)" + std::to_string(id) + R"(,"data":")" + data +
           R"("},{"op":"ins","id":)" + std::to_string(id) + R"(,"parent":)" +
           std::to_string(parent) + "}";
  };
  for (int i = 0; i < nodes / 10; ++i) {
    const int card = 100 + 10 * i;
    el(card, "div", 1);
    ops += R"(,{"op":"attr","id":)" + std::to_string(card) +
           R"(,"name":"class","value":"card"},{"op":"attr","id":)" + std::to_string(card) +
           R"(,"name":"title","value":"card )" + std::to_string(i) + R"("})";
    el(card + 1, "h3", card);
    text(card + 2, "Card " + std::to_string(i), card + 1);
    el(card + 3, "p", card);
    text(card + 4, "First paragraph of the card.", card + 3);
    el(card + 5, "p", card);
    text(card + 6, "Second one, a little longer, wraps.", card + 5);
    el(card + 7, "span", card);
    text(card + 8, "more", card + 7);
    text(card + 9, " tail", card);
  }
  return ops + "]";
}

struct Widget {
  vellum::Names names;
  std::shared_ptr<zwidget_ends::testing::FakePlatform> platform =
      std::make_shared<zwidget_ends::testing::FakePlatform>();
  zwidget_shadow::Document shadow{false};
  zwidget_renderer::EventsView events;
  zwidget_renderer::DetachedHost doc_host;
  Core core{names, platform, nullptr, 320, 1};
  zwidget_renderer::Host host{core, shadow, events};
  explicit Widget(int nodes) {
    Core::open(host);
    apply(widget_ops(nodes));
    core.render(host, false);
  }
  void apply(const std::string& ops) {
    zwidget_shadow::Messages out;
    shadow.receive_ops(ops_of(ops), doc_host, out);
  }
};

template <typename Change>
void run_passes(benchmark::State& state, bool allow_patch, Change change) {
  Widget w(static_cast<int>(state.range(0)));
  const uint32_t fresh_before = w.core.generation - w.core.in_place_updates;
  const uint32_t in_place_before = w.core.in_place_updates;
  int64_t n = 0;
  for (auto _ : state) {
    change(w, n++);
    w.core.render(w.host, allow_patch);
  }
  const double passes = static_cast<double>(n);
  state.counters["fresh_builds"] =
      (w.core.generation - w.core.in_place_updates - fresh_before) / passes;
  state.counters["in_place"] = (w.core.in_place_updates - in_place_before) / passes;
}

void BM_RenderAfterClassChange(benchmark::State& state) {
  const std::string on = R"([{"op":"attr","id":130,"name":"class","value":"card on"}])";
  const std::string off = R"([{"op":"attr","id":130,"name":"class","value":"card"}])";
  run_passes(state, true, [&](Widget& w, int64_t n) { w.apply(n % 2 ? off : on); });
}

void BM_RenderAfterAttributeRemoval(benchmark::State& state) {
  const std::string remove = R"([{"op":"rattr","id":130,"name":"title"}])";
  const std::string put = R"([{"op":"attr","id":130,"name":"title","value":"card 3"}])";
  run_passes(state, true, [&](Widget& w, int64_t n) { w.apply(n % 2 ? put : remove); });
}

void BM_RenderWithoutPatches(benchmark::State& state) {
  const std::string on = R"([{"op":"attr","id":130,"name":"class","value":"card on"}])";
  const std::string off = R"([{"op":"attr","id":130,"name":"class","value":"card"}])";
  // Without a document (as after a new master sheet) the pass builds one afresh.
  run_passes(state, false, [&](Widget& w, int64_t n) {
    w.apply(n % 2 ? off : on);
    w.core.drop_document();
  });
}

BENCHMARK(BM_RenderAfterClassChange)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderAfterAttributeRemoval)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderWithoutPatches)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
