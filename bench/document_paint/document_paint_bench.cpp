// The hosted container's costs: one frame of a laid-out page painted by paint_document into wire
// paint commands (time and commands per frame), for the news page of the page corpus and a page
// of 20,000 elements (2,000 cards); an SVG-heavy page painted with its groups replayed from the
// group cache and with the cache emptied before every frame; a text_width that hits the width
// cache; and the platform round trips of a cold layout of the news page, widths asked one by one
// or batched first (counted by the fake
// platform, whose answers cost nothing, so the time is the container's own).
//
// The peer is headless Chromium's Paint and PrePaint trace events of one repaint of the same
// pages at 800 × 600 (tools/oracle/bench_paint_chromium.mjs, run by hand; the figures of
// bench/vellum_paint): news 1.46 ms, cards 2.21 ms (2026-12-17, medians of 7). Chromium paints
// the viewport; paint_document paints the whole document, as the widget's surface is the
// document's height.
//
// Ours (2026-12-31, shared build machine under load 16, one core, wall / CPU): news 124 / 63 ms
// for 702 commands, cards 77 / 53 ms for 6,059 commands (the engine's walk over every box, as
// the paint pass does not cull: most of a frame is the walk, not the container); the SVG page
// 0.13 / 0.08 ms with its groups replayed against 0.16 / 0.16 ms painted again (125 commands);
// a width cache hit 31 ns; a cold layout of the news page 1,621 round trips when every width is
// asked alone, 6 with the runs asked in one batch first (ask_text_widths, as the core does):
// five fonts and one batch.
#include <benchmark/benchmark.h>

#include <string>

#include "../vellum_paint/bench_pages.h"
#include "document/testing/engine_page.h"

namespace {

using zwidget_document::testing::EnginePage;


// 200 small charts of 40 shapes each.
std::string charts() {
  std::string s = "<html><body>";
  for (int i = 0; i < 200; ++i) {
    s += "<svg width=200 height=100><g>";
    for (int k = 0; k < 40; ++k)
      s += "<rect x=" + std::to_string(k * 5) + " y=" + std::to_string(100 - (k * 7 + i) % 90) +
           " width=4 height=" + std::to_string((k * 7 + i) % 90) + " fill=#36c stroke=#124/>";
    s += "</g></svg>";
  }
  return s + "</body></html>";
}

EnginePage& page(const std::string& name) {
  static EnginePage* pages[3] = {};
  const int i = name == "news" ? 0 : name == "cards" ? 1 : 2;
  if (!pages[i]) {
    pages[i] = new EnginePage;
    const std::string markup =
        i == 0 ? vellum::bench::news() : i == 1 ? vellum::bench::cards() : charts();
    pages[i]->load(markup, 800, vellum::bench::master());
    pages[i]->c.viewport_height = 600;
  }
  return *pages[i];
}

void bm_frame(benchmark::State& state, const std::string& name, bool cache_groups) {
  EnginePage& p = page(name);
  uint64_t commands = 0, frames = 0;
  for (auto _ : state) {
    if (!cache_groups) p.c.clear_cache();
    std::vector<zwidget_document::PaintCommand> list = p.paint();
    commands += list.size();
    ++frames;
    p.c.recycle(std::move(list));
  }
  state.counters["commands_per_frame"] = double(commands) / double(frames ? frames : 1);
}

void bm_text_width_hit(benchmark::State& state) {
  EnginePage p;
  const uint64_t font = p.font(16);
  p.c.text_width("a run of text", font);
  float sum = 0;
  for (auto _ : state) benchmark::DoNotOptimize(sum += p.c.text_width("a run of text", font));
  state.counters["platform_requests"] = double(p.platform->round_trips());
}

void bm_cold_layout(benchmark::State& state, bool batched) {
  const std::string markup = vellum::bench::news();
  uint64_t trips = 0, runs = 0;
  for (auto _ : state) {
    EnginePage p;
    p.load(markup, 800, vellum::bench::master(), batched);
    trips += p.platform->round_trips();
    ++runs;
  }
  state.counters["round_trips"] = double(trips) / double(runs ? runs : 1);
}

BENCHMARK_CAPTURE(bm_frame, news, std::string("news"), true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bm_frame, cards20k, std::string("cards"), true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bm_frame, svg_groups_cached, std::string("charts"), true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bm_frame, svg_groups_uncached, std::string("charts"), false)->Unit(benchmark::kMillisecond);
BENCHMARK(bm_text_width_hit);
BENCHMARK_CAPTURE(bm_cold_layout, one_by_one, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(bm_cold_layout, batched, true)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
