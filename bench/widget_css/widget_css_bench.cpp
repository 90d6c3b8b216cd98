// Widget CSS speed: computed-style answers per second (view and answer of every element of the
// widget pages in testdata/widget_css/pages, laid out once); parse_color, parse_transform and
// normalize_colors throughput; and hostile inputs of 100 KB and 1 MB for the text rewriters,
// whose bytes per second stay flat when time is linear in the input.
//
// The peer is headless Chromium reading the same 122 properties with getComputedStyle in a loop
// over the same pages (tools/gen/widget_css_oracle/bench_chromium.mjs), compared as a ratio of
// answers per second. On the shared build machine (2026-12-31, chromium-headless-shell 156, both
// measured in one sitting, under load): cards.html 10,800 answers/s in Chromium (median of 7),
// 67,500 here (view, geometry and answer of every tag element): 6.2x; settings.html 9,600 against
// 48,700: 5.0x. Hostile inputs, 100 KB against 1 MB, in MB/s: normalize_colors 16 / 15,
// resolve_light_dark 9.1 / 8.6, parse_declarations 52 / 52, substitute_variables 2,250 / 2,500,
// parse_transform 108 / 108.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "../vellum_layout/bench_page.h"
#include "computed_style/answer.h"
#include "computed_style/view.h"
#include "css/color.h"
#include "css/rewrite.h"
#include "css/transform.h"
#include "computed_style/testing/layout_geometry.h"

namespace {

using vellum::ElementId;
using vellum::bench::Page;
using vellum::bench::read_file;

void BM_ComputedStyleAnswers(benchmark::State& state, const char* name) {
  Page page(read_file(std::string(ZW_SOURCE_DIR) + "/testdata/widget_css/pages/" + name));
  vellum::layout::Layout lx(page.doc, page.cx);
  lx.layout_document(800);
  std::vector<ElementId> elements;
  for (ElementId id = 0; id < page.doc.size(); ++id)
    if (page.doc.el(id).is_tag()) elements.push_back(id);
  for (auto _ : state) {
    for (ElementId id : elements) {
      const zwidget_computed_style::Element v =
          zwidget_computed_style::testing::bridge_view(page.doc, page.cx, lx, id);
      benchmark::DoNotOptimize(zwidget_computed_style::computed_style(v, "", {}));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(elements.size()));
}
BENCHMARK_CAPTURE(BM_ComputedStyleAnswers, cards, "cards.html");
BENCHMARK_CAPTURE(BM_ComputedStyleAnswers, settings, "settings.html");

const std::vector<std::string>& color_texts() {
  static const std::vector<std::string> texts = {
      "#fff", "#0000ff80", "red", "rebeccapurple", "rgb(255 0 0 / 50%)", "rgba(10, 20, 30, 0.5)",
      "hsl(120, 100%, 50%)", "transparent", "currentColor", "yellowgreen", "#12345678", "bogus"};
  return texts;
}

void BM_ParseColor(benchmark::State& state) {
  int64_t bytes = 0;
  for (auto _ : state)
    for (const std::string& t : color_texts()) {
      benchmark::DoNotOptimize(zwidget_css::parse_color(t));
      bytes += static_cast<int64_t>(t.size());
    }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(color_texts().size()));
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ParseColor);

void BM_ParseTransform(benchmark::State& state) {
  const std::string text = "translate(10px, 50%) rotate(15deg) scale(1.5, 2) skewX(10deg) matrix(1, 0, 0, 1, 5, 6)";
  for (auto _ : state) benchmark::DoNotOptimize(zwidget_css::parse_transform(text, 200, 80));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseTransform);

void BM_NormalizeColors(benchmark::State& state) {
  const std::string text = "0 0 4px rgba(0, 0, 0, 0.5), inset 1px 1px #f008, 2px 2px red, 0 0 0 1px hsl(0, 0%, 50%)";
  for (auto _ : state) benchmark::DoNotOptimize(zwidget_css::normalize_colors(text));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_NormalizeColors);

std::string repeat_to(std::string_view unit, size_t bytes) {
  std::string s;
  s.reserve(bytes + unit.size());
  while (s.size() < bytes) s += unit;
  return s;
}

// Hostile texts, each of state.range(0) bytes; flat bytes per second across sizes means linear.
void BM_HostileNormalizeColors(benchmark::State& state) {
  const std::string text = repeat_to("rgb( x ", static_cast<size_t>(state.range(0))) + "1 2)";
  for (auto _ : state) benchmark::DoNotOptimize(zwidget_css::normalize_colors(text));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_HostileNormalizeColors)->Arg(100 << 10)->Arg(1 << 20);

void BM_HostileLightDark(benchmark::State& state) {
  const std::string text = repeat_to("light-dark(", static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(zwidget_css::resolve_light_dark(text, true, 0));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_HostileLightDark)->Arg(100 << 10)->Arg(1 << 20);

void BM_HostileDeclarations(benchmark::State& state) {
  const std::string text = repeat_to("a:b;", static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(zwidget_css::parse_declarations(text));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_HostileDeclarations)->Arg(100 << 10)->Arg(1 << 20);

void BM_HostileVariables(benchmark::State& state) {
  const std::string text = repeat_to("var(var(", static_cast<size_t>(state.range(0)));
  const zwidget_css::VariableList vars = {{"--a", "1px"}};
  for (auto _ : state) benchmark::DoNotOptimize(zwidget_css::substitute_variables(text, vars));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_HostileVariables)->Arg(100 << 10)->Arg(1 << 20);

void BM_HostileTransform(benchmark::State& state) {
  const std::string text = repeat_to("scale(1) ", static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(zwidget_css::parse_transform(text, 200, 80));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_HostileTransform)->Arg(100 << 10)->Arg(1 << 20);

}  // namespace

BENCHMARK_MAIN();
