// `Core::update_layers` with the layer tree switched on, on a widget of 64 animated boxes
// (translate, rotate about an origin, scale, opacity) among 1,000 plain rows, at a device pixel
// ratio of 2: an unchanged tick, which costs one plan and one signature per animated element and
// returns at the digest; a full update with the digest forgotten (candidates, reused tracks,
// paint order, occlusion and budget passes); and the full update with every track built anew.
//
// Ours (2026-12-31, loaded shared machine, RelWithDebInfo, one run; 65 layers: the 64 boxes and
// an overlap layer for the first row, which is painted over the boxes that scale into it):
// unchanged 21.5 us (0.34 us per animated element), full 0.76 ms (about 60 % of it the occlusion
// scans of the overlap and budget passes over the 1,000 rows painted later), fresh 11.5 ms (the
// sampler's animator reads of the eased rotations and the steps() jumps, which refine to the
// depth limit).
#include <benchmark/benchmark.h>

#include <string>

#include "json/parse.h"
#include "renderer/core.h"
#include "renderer/renderer_host.h"
#include "renderer/testing/layers_on.h"
#include "renderer/testing_fixture.h"

namespace {

using zwidget_renderer::Core;

zwidget_json::Json ops_of(const std::string& text) {
  auto parsed = zwidget_json::parse(text, 512, false);
  return parsed.ok() ? std::move(parsed).value() : zwidget_json::Json();
}

constexpr int kRows = 1000;
constexpr int kAnimated = 64;

std::string page_ops() {
  std::string ops = R"([{"op":"el","id":1,"adopt":"body"},{"op":"el","id":2,"tag":"style"},)"
                    R"({"op":"css","id":2,"text":".r{height:12px}.g{display:flex;flex-wrap:wrap;gap:12px})"
                    R"(.b{width:16px;height:16px;background:red}.t{animation:t 1s linear infinite})"
                    R"(.o{transform-origin:0 0;animation:o 2s ease-in-out infinite alternate})"
                    R"(.s{animation:s 1.5s steps(4) infinite}.f{animation:f 1s linear infinite})"
                    R"(@keyframes t{to{translate:6px 0px}}@keyframes o{to{rotate:90deg}})"
                    R"(@keyframes s{to{scale:1.5}}@keyframes f{to{opacity:0.5}}"},)"
                    R"({"op":"ins","id":2,"parent":1},{"op":"el","id":3,"tag":"div"},)"
                    R"({"op":"attr","id":3,"name":"class","value":"g"},{"op":"ins","id":3,"parent":1})";
  const char* kinds[] = {"t", "o", "s", "f"};
  for (int i = 0; i < kAnimated; ++i) {
    const std::string id = std::to_string(100 + i);
    ops += R"(,{"op":"el","id":)" + id + R"(,"tag":"div"},{"op":"attr","id":)" + id +
           R"(,"name":"class","value":"b )" + kinds[i % 4] + R"("},{"op":"ins","id":)" + id + R"(,"parent":3})";
  }
  for (int i = 0; i < kRows; ++i) {
    const std::string id = std::to_string(1000 + i);
    ops += R"(,{"op":"el","id":)" + id + R"(,"tag":"div"},{"op":"attr","id":)" + id +
           R"(,"name":"class","value":"r"},{"op":"ins","id":)" + id + R"(,"parent":1})";
  }
  return ops + "]";
}

struct LayeredWidget : zwidget_renderer::testing::CoreFixture {
  zwidget_renderer::DetachedHost doc_host;

  LayeredWidget() {
    core.layers = zwidget_renderer::layers::Layers(zwidget_renderer::layers::testing::LayersOn{});
    clock->ms = 1000;
    Core::open(host);
    zwidget_shadow::Messages out;
    shadow.receive_ops(ops_of(page_ops()), doc_host, out);
    core.render(host, true);
    core.update_layers(shadow, 1.1);
  }
};

void BM_UpdateLayersUnchanged(benchmark::State& state) {
  LayeredWidget w;
  for (auto _ : state) w.core.update_layers(w.shadow, 1.1);
  state.counters["layers"] = double(w.core.layers.map.size());
}
BENCHMARK(BM_UpdateLayersUnchanged)->Unit(benchmark::kMicrosecond);

void BM_UpdateLayersFull(benchmark::State& state) {
  LayeredWidget w;
  for (auto _ : state) {
    w.core.layers.motion_digest = 0;
    w.core.update_layers(w.shadow, 1.1);
  }
  state.counters["layers"] = double(w.core.layers.map.size());
}
BENCHMARK(BM_UpdateLayersFull)->Unit(benchmark::kMicrosecond);

// The full update with every track built anew (the old map dropped first).
void BM_UpdateLayersFresh(benchmark::State& state) {
  LayeredWidget w;
  for (auto _ : state) {
    w.core.layers.motion_digest = 0;
    w.core.layers.map.clear();
    w.core.update_layers(w.shadow, 1.1);
  }
  state.counters["layers"] = double(w.core.layers.map.size());
}
BENCHMARK(BM_UpdateLayersFresh)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
