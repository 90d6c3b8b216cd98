// Frame production of the renderer core: one frame request (paint, inert clips, summary and
// damage) and its encoding by the output step, on a card widget of ~200 elements and a page of
// 5,000. The counters give the bytes of a whole Frame, of a FrameDelta after one class change,
// and their ratio. A memcpy of the Frame's bytes is the floor beside them.
//
// Ours (2026-12-31, loaded shared machine, RelWithDebInfo, one run): a frame after a class
// change 0.38 ms (200 elements) and 21 ms (5,000; of which the unchanged frame's 17 ms is the
// paint pass of the whole page); a Frame of 1,755 bytes for the visible 600 px and a FrameDelta
// of 69 bytes after the change (ratio 0.039). Headless Chromium's Paint and PrePaint trace
// events for the same pages are not yet measured beside them.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "ends/delta.h"
#include "ends/testing/fake_platform.h"
#include "json/parse.h"
#include "renderer/core.h"
#include "renderer/renderer_host.h"
#include "vellum/names/string_id.h"

namespace {

using zwidget_renderer::Core;

zwidget_json::Json frames_ops_of(const std::string& text) {
  auto parsed = zwidget_json::parse(text, 512, false);
  return parsed.ok() ? std::move(parsed).value() : zwidget_json::Json();
}

// Cards under the body (id 1): card i is the div of id 100 + 10 i with a heading and two
// paragraphs; `elements` counts the elements made.
std::string card_ops(int elements) {
  std::string ops = R"([{"op":"el","id":1,"adopt":"body"},{"op":"el","id":2,"tag":"style"},)"
                    R"({"op":"text","id":3,"data":".card{margin:6px 0;padding:6px;border:1px )"
                    R"(solid #ccc}.card.on{background:#eef}h3{margin:0;font-size:16px}"},)"
                    R"({"op":"ins","id":3,"parent":2},{"op":"ins","id":2,"parent":1})";
  auto node = [&](int id, const std::string& what, int parent) {
    ops += R"(,{"op":)" + what + R"(,"id":)" + std::to_string(id) + "},{\"op\":\"ins\",\"id\":" +
           std::to_string(id) + R"(,"parent":)" + std::to_string(parent) + "}";
  };
  for (int i = 0; i < elements / 4; ++i) {
    const int card = 100 + 10 * i;
    node(card, R"("el","tag":"div")", 1);
    ops += R"(,{"op":"attr","id":)" + std::to_string(card) + R"(,"name":"class","value":"card"})";
    node(card + 1, R"("el","tag":"h3")", card);
    node(card + 2, R"("text","data":"Card )" + std::to_string(i) + "\"", card + 1);
    node(card + 3, R"("el","tag":"p")", card);
    node(card + 4, R"("text","data":"A paragraph of the card.")", card + 3);
    node(card + 5, R"("el","tag":"span")", card);
    node(card + 6, R"("text","data":"more")", card + 5);
  }
  return ops + "]";
}

struct FramesWidget {
  vellum::Names names;
  std::shared_ptr<zwidget_ends::testing::FakePlatform> platform =
      std::make_shared<zwidget_ends::testing::FakePlatform>();
  zwidget_shadow::Document shadow{false};
  zwidget_renderer::EventsView events;
  zwidget_renderer::DetachedHost doc_host;
  Core core{names, platform, nullptr, 320, 1};
  zwidget_renderer::Host host{core, shadow, events};
  std::optional<zwidget_ends::renderer_end::Painted> base;
  zwidget_wire::WireCaps caps;
  uint64_t frame_id = 0;

  explicit FramesWidget(int elements) {
    Core::open(host);
    apply(card_ops(elements));
  }
  void apply(const std::string& ops) {
    zwidget_shadow::Messages out;
    shadow.receive_ops(frames_ops_of(ops), doc_host, out);
    core.render(host, true);
  }
  // One frame request and its encoding; the bytes sent and whether they were a delta.
  size_t frame(zwidget_wire::Bytes& out, bool& delta) {
    zwidget_shadow::Messages messages;
    zwidget_remote::Frame f;
    f.commands = core.produce_frame(host, messages);
    if (core.layers.damage_valid) {
      std::vector<zwidget_wire::WireRect> rects;
      for (const auto& r : core.layers.damage) rects.push_back({r[0], r[1], r[2], r[3]});
      f.damage = std::move(rects);
    }
    f.id = ++frame_id;
    f.has_paint = true;
    out.clear();
    zwidget_ends::renderer_end::encode_frame_step(f, base, caps, out, &delta);
    core.container.recycle(std::move(f.commands));
    return out.size();
  }
};

const std::string kOn = R"([{"op":"attr","id":130,"name":"class","value":"card on"}])";
const std::string kOff = R"([{"op":"attr","id":130,"name":"class","value":"card"}])";

void BM_FrameAfterClassChange(benchmark::State& state) {
  FramesWidget w(int(state.range(0)));
  zwidget_wire::Bytes out;
  bool delta = false;
  const size_t whole = w.frame(out, delta);
  size_t delta_bytes = 0;
  int64_t n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    w.apply(n++ % 2 ? kOff : kOn);
    state.ResumeTiming();
    delta_bytes = w.frame(out, delta);
  }
  state.counters["frame_bytes"] = double(whole);
  state.counters["delta_bytes"] = double(delta_bytes);
  state.counters["delta_ratio"] = double(delta_bytes) / double(whole);
  state.counters["sent_delta"] = delta ? 1 : 0;
}
BENCHMARK(BM_FrameAfterClassChange)->Arg(200)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_UnchangedFrame(benchmark::State& state) {
  FramesWidget w(int(state.range(0)));
  zwidget_wire::Bytes out;
  bool delta = false;
  w.frame(out, delta);
  for (auto _ : state) benchmark::DoNotOptimize(w.frame(out, delta));
  state.counters["bytes"] = double(out.size());
}
BENCHMARK(BM_UnchangedFrame)->Arg(200)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_MemcpyOfTheFrame(benchmark::State& state) {
  FramesWidget w(int(state.range(0)));
  zwidget_wire::Bytes out, copy;
  bool delta = false;
  w.base.reset();
  w.frame(out, delta);
  copy.resize(out.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), out.data(), out.size());
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_MemcpyOfTheFrame)->Arg(200)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
