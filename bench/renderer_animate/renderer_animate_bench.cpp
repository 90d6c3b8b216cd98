// The renderer core's animation run on a widget of 2,000 elements of which 64 run CSS
// animations (opacity, transform, colour): `Core::animate` (style key, declared
// values, planning, sampling, restyle, paint limits), one host tick's sampling step, and the
// paint-limit check as a full recount of the document against the incremental check that only
// looks at the heavy-motion digest.
//
// Ours (2026-12-31, loaded shared machine, RelWithDebInfo, one run): Core::animate 4.1 ms (the
// declaration scan of every element runs again after each restyle), one tick 1.0 ms, the
// paint-limit recount 172 us against 2 us for the incremental check (ratio 86). Headless
// Chromium on the same page (tools/gen/widget_animation_oracle/style_recalc.mjs, same
// machine): one UpdateLayoutTree per animation frame, 2.26 ms each over 121 frames; our tick
// is 0.45 of it, our full animation run 1.8 times it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "ends/testing/fake_platform.h"
#include "json/parse.h"
#include "renderer/core.h"
#include "renderer/renderer_host.h"
#include "renderer/testing_fixture.h"
#include "vellum/names/string_id.h"

namespace {

using zwidget_renderer::Core;

zwidget_json::Json ops_of(const std::string& text) {
  auto parsed = zwidget_json::parse(text, 512, false);
  return parsed.ok() ? std::move(parsed).value() : zwidget_json::Json();
}

constexpr int kElements = 2000;
constexpr int kAnimated = 64;

// A list of rows under the body (id 1); every row is a div with a span and a text, and every
// `kElements / kAnimated / 2`-th row carries one of four animations.
std::string page_ops() {
  std::string ops = R"([{"op":"el","id":1,"adopt":"body"},{"op":"el","id":2,"tag":"style"},)"
                    R"({"op":"css","id":2,"text":".r{padding:2px}.f{animation:f 2s linear infinite})"
                    R"(.m{animation:m 1s ease-in-out infinite alternate}.c{animation:c 3s infinite})"
                    R"(@keyframes f{50%{opacity:0.2}})"
                    R"(@keyframes m{to{transform:translateX(40px)}}@keyframes c{to{color:red}}"},)"
                    R"({"op":"ins","id":2,"parent":1})";
  // 16 heavy boxes (the fading rows), the most the strict policy lets a widget show.
  const char* kinds[] = {"f", "m", "c", "m"};
  const int rows = kElements / 2;
  const int every = rows / kAnimated;
  int animated = 0;
  for (int i = 0; i < rows; ++i) {
    const std::string row = std::to_string(100 + 3 * i), span = std::to_string(101 + 3 * i),
                      text = std::to_string(102 + 3 * i);
    std::string cls = "r";
    if (i % every == 0 && animated < kAnimated) cls += std::string(" ") + kinds[animated++ % 4];
    ops += R"(,{"op":"el","id":)" + row + R"(,"tag":"div"},{"op":"attr","id":)" + row +
           R"(,"name":"class","value":")" + cls + R"("},{"op":"ins","id":)" + row +
           R"(,"parent":1},{"op":"el","id":)" + span + R"(,"tag":"span"},{"op":"ins","id":)" + span +
           R"(,"parent":)" + row + R"(},{"op":"text","id":)" + text + R"(,"data":"row )" +
           std::to_string(i) + R"("},{"op":"ins","id":)" + text + R"(,"parent":)" + span + "}";
  }
  return ops + "]";
}

struct AnimatedWidget {
  vellum::Names names;
  std::shared_ptr<zwidget_ends::testing::FakePlatform> platform =
      std::make_shared<zwidget_ends::testing::FakePlatform>();
  std::shared_ptr<zwidget_renderer::testing::FakeClock> clock =
      std::make_shared<zwidget_renderer::testing::FakeClock>();
  zwidget_shadow::Document shadow{false};
  zwidget_renderer::EventsView events;
  zwidget_renderer::DetachedHost doc_host;
  Core core{names, platform, clock, 320, 1};
  zwidget_renderer::Host host{core, shadow, events};

  AnimatedWidget() {
    clock->ms = 1000;
    Core::open(host);
    zwidget_shadow::Messages out;
    shadow.receive_ops(ops_of(page_ops()), doc_host, out);
    core.render(host, true);
  }
  void advance() {
    clock->ms += 16;
    zwidget_shadow::Messages drained;
    core.take_events(drained);
  }
};

void BM_Animate(benchmark::State& state) {
  AnimatedWidget w;
  for (auto _ : state) {
    w.advance();
    w.core.animate(w.shadow);
  }
  state.counters["animated"] = static_cast<double>(w.core.style.animated.size());
}
BENCHMARK(BM_Animate)->Unit(benchmark::kMicrosecond);

// The host tick's step: sampling, events, restyle and the incremental paint-limit check.
void BM_Tick(benchmark::State& state) {
  AnimatedWidget w;
  for (auto _ : state) {
    w.advance();
    w.core.sample_animations(w.shadow, w.core.now_s());
    w.core.check_paint_limits(w.shadow);
  }
  state.counters["animated"] = static_cast<double>(w.core.style.animated.size());
}
BENCHMARK(BM_Tick)->Unit(benchmark::kMicrosecond);

void BM_PaintLimitsRecount(benchmark::State& state) {
  AnimatedWidget w;
  for (auto _ : state) {
    w.core.layers.limits_dirty = true;
    w.core.check_paint_limits(w.shadow);
  }
  state.counters["heavy"] = w.core.layers.paint_limits.heavy_count;
}
BENCHMARK(BM_PaintLimitsRecount)->Unit(benchmark::kMicrosecond);

void BM_PaintLimitsIncremental(benchmark::State& state) {
  AnimatedWidget w;
  for (auto _ : state) {
    w.clock->ms += 16;
    w.core.check_paint_limits(w.shadow);
  }
  state.counters["heavy"] = w.core.layers.paint_limits.heavy_count;
}
BENCHMARK(BM_PaintLimitsIncremental)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
