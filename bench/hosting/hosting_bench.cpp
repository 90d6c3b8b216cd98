// Hosted widgets in one process: frames per second per widget with 1, 10 and 100 glued
// renderers, each frame after a text change of its own widget (a FrameRequest that ticks and
// paints, answered by a Frame or FrameDelta through the output step), and the resident memory
// one idle widget costs ((RSS with 100 opened − RSS with none) / 100), measured first, before
// other benchmarks leave freed memory in the process.
//
// Ours (2026-12-31, loaded shared machine, RelWithDebInfo, one run): 41,000 frames/s with one
// widget, 6,100 per widget with 10 and 290 per widget with 100 (29,000 frames/s in all); an idle
// widget's renderer about 670 KB resident.
//
// The platform end is the in-process recording platform with the messenger's box-font answers;
// the script engine is not part of these figures (the widgets' DOM operations come as the
// engine would send them). Headless Chromium with one page per widget is not yet measured
// beside them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "helper/testing/recording_platform.h"
#include "remote/messages.h"

namespace {

using zwidget_helper::testing::GlueFixture;

// The demo widget's document as shadow-document operations: a card with a heading, a line of
// text with a count and a button.
constexpr char kDemoOps[] =
    R"j({"type":"ops","ops":[{"op":"el","id":1,"adopt":"html"},{"op":"el","id":2,"adopt":"head"},)j"
    R"j({"op":"el","id":3,"adopt":"body"},{"op":"el","id":4,"tag":"style"},{"op":"ins","id":4,"parent":2},)j"
    R"j({"op":"css","id":4,"text":"body{margin:0;font:15px sans-serif}.card{padding:16px;border-radius:12px;background:#f4f5f7}h1{font-size:18px;margin:0 0 8px}button{padding:8px 14px;border:0;border-radius:8px;background:#3a7bfd;color:#fff}"},)j"
    R"j({"op":"el","id":5,"tag":"div","attrs":[["class","card"]]},{"op":"ins","id":5,"parent":3},)j"
    R"j({"op":"el","id":6,"tag":"h1"},{"op":"ins","id":6,"parent":5},{"op":"text","id":7,"data":"Counter"},{"op":"ins","id":7,"parent":6},)j"
    R"j({"op":"el","id":8,"tag":"p"},{"op":"ins","id":8,"parent":5},{"op":"text","id":9,"data":"Tapped "},{"op":"ins","id":9,"parent":8},)j"
    R"j({"op":"el","id":10,"tag":"span"},{"op":"ins","id":10,"parent":8},{"op":"text","id":11,"data":"0"},{"op":"ins","id":11,"parent":10},)j"
    R"j({"op":"el","id":12,"tag":"button"},{"op":"ins","id":12,"parent":5},{"op":"text","id":13,"data":"Tap"},{"op":"ins","id":13,"parent":12}]})j";

struct Widget {
  std::unique_ptr<GlueFixture> glue = std::make_unique<GlueFixture>("light", 400);
  uint64_t frames = 0;
  uint64_t bytes = 0;  // sent to the platform end
  Widget() {
    glue->open(2);
    glue->renderer->send(kDemoOps);
  }
  void frame(uint64_t count) {
    glue->renderer->send(R"({"type":"ops","ops":[{"op":"data","id":11,"data":")" +
                         std::to_string(count % 1000) + R"("}]})");
    zwidget_remote::FrameRequest r;
    r.id = ++frames;
    r.tick = true;
    r.mode = 2;
    glue->deliver(r);
    // The platform end keeps nothing of what it was sent.
    std::lock_guard<std::mutex> lock(glue->platform->mutex);
    for (const zw::Bytes& m : glue->platform->sent) bytes += m.size();
    glue->platform->sent.clear();
    glue->platform->requests.clear();
  }
};

// The resident set size of the process in bytes.
double rss_bytes() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr) return 0;
  long pages = 0, resident = 0;
  const int read = std::fscanf(f, "%ld %ld", &pages, &resident);
  std::fclose(f);
  return read == 2 ? double(resident) * 4096 : 0;
}

void BM_IdleWidgetRss(benchmark::State& state) {
  double per_widget = 0;
  for (auto _ : state) {
    const double before = rss_bytes();
    std::vector<Widget> widgets(100);
    for (Widget& w : widgets) w.frame(1);
    per_widget = (rss_bytes() - before) / 100;
    benchmark::DoNotOptimize(widgets.data());
  }
  state.counters["rss_bytes_per_idle_widget"] = per_widget;
}
BENCHMARK(BM_IdleWidgetRss)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FramesPerWidget(benchmark::State& state) {
  std::vector<Widget> widgets(static_cast<size_t>(state.range(0)));
  uint64_t count = 0;
  for (auto _ : state) {
    for (Widget& w : widgets) w.frame(++count);
  }
  state.SetItemsProcessed(int64_t(count));
  uint64_t bytes = 0;
  for (const Widget& w : widgets) bytes += w.bytes;
  state.counters["bytes_per_frame"] = double(bytes) / double(count ? count : 1);
  state.counters["frames_per_s_per_widget"] = benchmark::Counter(
      double(count) / double(widgets.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FramesPerWidget)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
