// The canvas's two hot paths: running a 4,000-command batch into ops (with the size of the
// CanvasRun payload those ops encode to) and isPointInPath on a path of about 1,000,000 floats.
// tools/oracle/canvas_chromium.mjs times the same batch and the same query on headless
// Chromium's canvas; the figures of both sides are in bench/canvas/README.md.
//
// With ZW_CANVAS_BENCH_BATCH=PATH the program also writes the batch to PATH, for the peer.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "canvas/canvas.h"
#include "wire/canvas_batch.h"

namespace {

using zwidget_canvas::Canvas;
using zwidget_json::Json;

// The host of a document with no other canvas: the whole pixel allowance, no fonts or sources.
class LoneHost final : public zwidget_canvas::CanvasHost {
 public:
  uint32_t canvas_font(std::string_view, zwidget_canvas::FontMetrics&) override { return 0; }
  float canvas_text_width(uint32_t, std::string_view) override { return 0; }
  std::optional<zwidget_canvas::CanvasSource> canvas_source(int64_t) override { return std::nullopt; }
  int64_t canvas_allowance(uint32_t) override { return zwidget_canvas::kDocumentPixelAllowance; }
  uint64_t canvas_path_floats(uint32_t) override { return 0; }
};

Json cmd(std::initializer_list<Json> items) {
  Json c = Json::array(items.size());
  for (const Json& i : items) c.push(i);
  return c;
}

// 500 rounds of eight commands: a colour, a filled circle, and a translated rectangle inside a
// save and restore.
Json build_batch() {
  static const char* const kColors[] = {"#336699", "rgba(200,40,40,0.5)", "seagreen", "#fa0"};
  Json batch = Json::array(4000);
  for (int i = 0; i < 500; ++i) {
    const double x = (i * 37) % 300, y = (i * 53) % 150;
    batch.push(cmd({"s", "fillStyle", kColors[i % 4]}));
    batch.push(cmd({"c", "beginPath"}));
    batch.push(cmd({"c", "arc", x, y, 4 + i % 9, 0, 6.283185307179586}));
    batch.push(cmd({"c", "fill"}));
    batch.push(cmd({"c", "save"}));
    batch.push(cmd({"c", "translate", 2, 3}));
    batch.push(cmd({"c", "fillRect", y, x / 2, 10, 6}));
    batch.push(cmd({"c", "restore"}));
  }
  return batch;
}

void BM_RunBatch(benchmark::State& state) {
  const Json batch = build_batch();
  if (const char* path = std::getenv("ZW_CANVAS_BENCH_BATCH")) {
    if (FILE* f = std::fopen(path, "wb")) {
      const std::string text = batch.dump();
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
    }
  }
  LoneHost host;
  Canvas canvas = Canvas::create(1, 300, 150, host);
  std::vector<zwidget_wire::CanvasOp> ops;
  size_t total = 0;
  for (auto _ : state) {
    ops.clear();
    canvas.run(host, batch, ops);
    total += ops.size();
    benchmark::DoNotOptimize(ops.data());
  }
  zwidget_wire::Bytes bytes;
  zwidget_wire::codec::encode_batch(ops, zwidget_wire::WireCaps{}, bytes);
  state.counters["ops"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
  state.counters["commands"] = benchmark::Counter(4000.0 * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
  state.counters["run_bytes"] = static_cast<double>(bytes.size());
  state.counters["ops_per_run"] = static_cast<double>(ops.size());
}
BENCHMARK(BM_RunBatch)->Unit(benchmark::kMicrosecond);

// A closed polyline of 500,000 points around a circle of radius 100 as the current path: a
// query walks 1,000,000 floats.
Json circle_batch() {
  Json batch = Json::array(500'001);
  batch.push(cmd({"c", "moveTo", 200, 100}));
  for (int i = 1; i < 500'000; ++i) {
    const double a = 6.283185307179586 * i / 500'000;
    batch.push(cmd({"c", "lineTo", 100 + 100 * std::cos(a), 100 + 100 * std::sin(a)}));
  }
  batch.push(cmd({"c", "closePath"}));
  return batch;
}

void BM_IsPointInPath(benchmark::State& state) {
  const Json pn = circle_batch();
  LoneHost host;
  Canvas canvas = Canvas::create(1, 300, 300, host);
  std::vector<zwidget_wire::CanvasOp> ops;
  canvas.run(host, pn, ops);
  const Json args = cmd({150, 100});
  bool inside = false;
  for (auto _ : state) {
    inside = canvas.call("isPointInPath", args).as_bool();
    benchmark::DoNotOptimize(inside);
  }
  state.counters["floats"] = static_cast<double>(canvas.path().cost());
  state.counters["inside"] = inside ? 1 : 0;
}
BENCHMARK(BM_IsPointInPath)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
