// Hosted widgets in one process: frames per second per widget with 1, 10 and 100 glued
// renderers, each frame after a text change of its own widget (a FrameRequest that ticks and
// paints, answered by a Frame or FrameDelta through the output step); the frame latency p50 and
// p99 of the benign widgets after a class change of their card, alone and beside five hostile
// widgets (the containment figure); and the resident memory one idle widget costs ((RSS with 100
// opened − RSS with none) / 100), measured first, before other benchmarks leave freed memory in
// the process.
//
// The platform end is the in-process recording platform with the messenger's box-font answers;
// the script engine is not part of these figures (the widgets' DOM operations come as the
// engine would send them). So the hostile five are those of the crowd test that reach the
// renderer (a batch of 200,001 operations, refused whole; a document past its depth limit,
// refused with "tree depth") and, for the three the engine contains on the widget's own runtime
// thread (CPU loop, memory bomb, animation-frame flood), widgets that push 20,000 operations
// through their renderer before each of their frames.
//
// The peer is headless Chromium with one page per widget (the demo widget, 400 px, ratio 2),
// tools/oracle/bench_hosting_chromium.mjs, figures committed in chromium_figures.txt and read
// here into the counters: 60 animation frames per page, each toggling the card's class, timed by
// the trace's ProxyMain::BeginMainFrame events (callback, style, layout, prepaint, paint, commit;
// raster and draw left out); its frame rate is its display's, at most 60 a second.
//
// 2026-12-31, loaded shared machine, RelWithDebInfo, one run:
//   widgets  ours p50 / p99 ms   with hostile five   Chromium p50 / p99 ms   p50 ratio
//   1        0.084 / 0.118       0.172 / 0.306       1.341 / 3.072           0.063
//   10       0.089 / 0.202       0.146 / 0.266       1.208 / 10.258          0.074
//   100      0.138 / 0.245       0.141 / 0.234       1.097 / 60.733          0.13
// Frames per second per widget, ours unthrottled: 37,000 (1), 3,300 (10), 210 (100; 21,000 in
// all); Chromium 59.9, 59.3 and 11.0 per page. Memory: an idle widget's renderer about 690 KB
// resident; Chromium 113 MB per page with one page, 108 MB with 10 and with 100 (each page its
// own renderer process). Chromium's p99 grows with the pages sharing the machine's cores. With one or ten widgets the hostile ones' work between
// the benign frames leaves colder caches (p50 up to 2×); at 100 the benign frames are unchanged.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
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
    R"j({"op":"css","id":4,"text":"body{margin:0;font:15px sans-serif}.card{padding:16px;border-radius:12px;background:#f4f5f7}.card.dark{background:#1c1d21;color:#eee}h1{font-size:18px;margin:0 0 8px}button{padding:8px 14px;border:0;border-radius:8px;background:#3a7bfd;color:#fff}"},)j"
    R"j({"op":"el","id":5,"tag":"div","attrs":[["class","card"]]},{"op":"ins","id":5,"parent":3},)j"
    R"j({"op":"el","id":6,"tag":"h1"},{"op":"ins","id":6,"parent":5},{"op":"text","id":7,"data":"Counter"},{"op":"ins","id":7,"parent":6},)j"
    R"j({"op":"el","id":8,"tag":"p"},{"op":"ins","id":8,"parent":5},{"op":"text","id":9,"data":"Tapped "},{"op":"ins","id":9,"parent":8},)j"
    R"j({"op":"el","id":10,"tag":"span"},{"op":"ins","id":10,"parent":8},{"op":"text","id":11,"data":"0"},{"op":"ins","id":11,"parent":10},)j"
    R"j({"op":"el","id":12,"tag":"button"},{"op":"ins","id":12,"parent":5},{"op":"text","id":13,"data":"Tap"},{"op":"ins","id":13,"parent":12}]})j";

constexpr char kDark[] =
    R"({"type":"ops","ops":[{"op":"attr","id":5,"name":"class","value":"card dark"}]})";
constexpr char kLight[] =
    R"({"type":"ops","ops":[{"op":"attr","id":5,"name":"class","value":"card"}]})";

struct Widget {
  std::unique_ptr<GlueFixture> glue = std::make_unique<GlueFixture>("light", 400);
  uint64_t frames = 0;
  uint64_t bytes = 0;  // sent to the platform end
  // A FrameRequest that ticks and paints; what the glue sends stays with the platform.
  void deliver_request() {
    zwidget_remote::FrameRequest r;
    r.id = ++frames;
    r.tick = true;
    r.mode = 2;
    glue->deliver(r);
  }
  Widget() {
    glue->open(2);
    glue->renderer->send(kDemoOps);
  }
  void frame(uint64_t count) {
    glue->renderer->send(R"({"type":"ops","ops":[{"op":"data","id":11,"data":")" +
                         std::to_string(count % 1000) + R"("}]})");
    request_frame();
  }
  // The card's class flipped, as the demo's theme change does.
  void class_frame(uint64_t count) {
    glue->renderer->send(count % 2 ? kDark : kLight);
    request_frame();
  }
  void request_frame() {
    deliver_request();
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

// Headless Chromium's figures with one page per widget for `pages` pages, from the committed
// output of tools/oracle/bench_hosting_chromium.mjs: frame p50 and p99 in ms, frames per second per
// page and RSS bytes per page; zeros when absent.
struct ChromiumFigures {
  double p50 = 0, p99 = 0, fps = 0, rss = 0;
};
ChromiumFigures chromium_figures(int64_t pages) {
  std::ifstream in(std::string(ZW_SOURCE_DIR) + "/bench/hosting/chromium_figures.txt");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    int64_t n = 0;
    ChromiumFigures f;
    if (fields >> n >> f.p50 >> f.p99 >> f.fps >> f.rss && n == pages) return f;
  }
  return {};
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
  state.counters["chromium_rss_bytes_per_page"] = chromium_figures(100).rss;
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
  // Chromium's rate is its display's (at most 60 a second), ours unthrottled.
  state.counters["chromium_frames_per_s_per_page"] = chromium_figures(state.range(0)).fps;
}
BENCHMARK(BM_FramesPerWidget)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// The hostile widgets that reach the renderer. A batch of 200,001 operations and a document past
// its depth limit are each stopped alone at their first frame; the three others stand for the
// script-side hostile widgets (a CPU loop, a memory bomb, a requestAnimationFrame flood), whose
// limits the engine enforces on the widget's own runtime thread and which this in-process
// benchmark has no engine for: each pushes a batch of 20,000 operations, well inside the limits,
// through its renderer before every frame, the heaviest standing load a widget may give it.
std::string many_ops(int count, const std::string& first) {
  std::string ops = R"({"type":"ops","ops":[)" + first;
  for (int i = 0; i < count; ++i)
    ops += R"(,{"op":"attr","id":5,"name":"title","value":")" + std::to_string(i) + R"("})";
  return ops + "]}";
}

std::string deep_document() {
  std::string ops = R"({"type":"ops","ops":[{"op":"el","id":100,"tag":"div"},)"
                    R"({"op":"ins","id":100,"parent":5})";
  for (int id = 101; id < 101 + 1100; ++id)
    ops += R"(,{"op":"el","id":)" + std::to_string(id) + R"(,"tag":"div"},{"op":"ins","id":)" +
           std::to_string(id) + R"(,"parent":)" + std::to_string(id - 1) + "}";
  return ops + "]}";
}

struct Hostile {
  std::vector<Widget> widgets = std::vector<Widget>(5);
  std::string heavy = many_ops(20'000, R"({"op":"attr","id":5,"name":"lang","value":"x"})");
  Hostile() {
    widgets[0].glue->renderer->send(
        many_ops(200'000, R"({"op":"attr","id":5,"name":"lang","value":"x"})"));
    widgets[1].glue->renderer->send(deep_document());
    for (size_t i = 0; i < 2; ++i) {
      widgets[i].deliver_request();
      GlueFixture& g = *widgets[i].glue;
      // The refusal reaches the application in the frame's messages (a violation, which ends
      // the widget's runtime there) or as a stop.
      std::string said;
      for (const std::string& reason : g.platform->stopped()) said += reason + "; ";
      for (const zw::Bytes& m : g.platform->sent) {
        const std::string text(m.begin(), m.end());
        for (const char* what : {"ops limit: 200001 operations in one batch", "tree depth"})
          if (text.find(what) != std::string::npos) said += std::string(what) + "; ";
      }
      reasons.push_back(said);
    }
  }
  std::vector<std::string> reasons;  // how the first two were refused, at their first frame
  void frame(uint64_t count) {
    for (size_t i = 0; i < widgets.size(); ++i) {
      if (i >= 2) widgets[i].glue->renderer->send(heavy);
      widgets[i].class_frame(count);
    }
  }
};

// Frame latency of the benign widgets (a class change, then a FrameRequest that ticks and paints,
// until its Frame or FrameDelta is sent), p50 and p99, with 1, 10 or 100 of them, alone or beside
// the five hostile ones; each round gives every widget one frame, the hostile ones included.
void BM_FrameLatency(benchmark::State& state) {
  std::vector<Widget> widgets(static_cast<size_t>(state.range(0)));
  std::optional<Hostile> hostile;
  if (state.range(1) != 0) {
    hostile.emplace();
    for (const std::string& r : hostile->reasons) std::fprintf(stderr, "hostile: %s\n", r.c_str());
  }
  std::vector<double> latencies;
  uint64_t count = 0;
  for (auto _ : state) {
    ++count;
    for (Widget& w : widgets) {
      const auto begin = std::chrono::steady_clock::now();
      w.class_frame(count);
      latencies.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
              .count());
    }
    if (hostile) hostile->frame(count);
  }
  std::sort(latencies.begin(), latencies.end());
  auto at = [&](double q) {
    return latencies.empty() ? 0.0
                             : latencies[std::min(latencies.size() - 1,
                                                  size_t(q * double(latencies.size())))];
  };
  state.counters["p50_ms"] = at(0.5);
  state.counters["p99_ms"] = at(0.99);
  state.counters["frames"] = double(latencies.size());
  const ChromiumFigures peer = chromium_figures(state.range(0));
  state.counters["chromium_p50_ms"] = peer.p50;
  state.counters["chromium_p99_ms"] = peer.p99;
  state.counters["p50_ratio_to_chromium"] = peer.p50 > 0 ? at(0.5) / peer.p50 : 0;
}
BENCHMARK(BM_FrameLatency)
    ->Args({1, 0})->Args({1, 1})->Iterations(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameLatency)
    ->Args({10, 0})->Args({10, 1})->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameLatency)
    ->Args({100, 0})->Args({100, 1})->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
