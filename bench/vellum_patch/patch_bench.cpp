// Patch speed:
// - the style-change classifiers on a pair of style texts of 5, 10 and 20 declarations that
//   differ in one value (the case every changed style hole pays);
// - one opacity change of the root of a 5,000-element page restyled in place (a property patch)
//   and deep (restore the base, cascade the subtree), both through restyle_after_patch with the
//   render tree kept; and an inherited colour change, which must restyle the subtree.
//
// The peer is headless Chromium's style recalculation after `element.style` changes on the same
// page (performance.now() around setting the style and reading getComputedStyle), measured by
// tools/oracle/bench_patch_chromium.mjs and compared as a ratio. On the shared build machine
// (2026-12-31, chromium-headless-shell 156, both pinned to one core, medians): an opacity change
// 11.5 us there, 5.7 us here in place (2.0x; 8.9 ms deep, so the fast path is ~1,600x the
// complete one); an inherited colour change 15.5 ms there, 7.7 ms here (2.0x). The classifiers
// take about 0.25 us per declaration each (5.4 us for the property patch test on 20).
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "vellum/patch/restyle.h"
#include "vellum/patch/style_change.h"
#include "vellum/patch/testing/patch_page.h"
#include "vellum/style/property_ids.h"

namespace {

namespace vp = vellum::patch;

const char* const kDeclarations[] = {
    "color:red",        "margin-left:4px",     "padding:2px 3px",  "border:1px solid #ccc",
    "font-size:12px",   "line-height:1.4",     "display:block",    "text-align:center",
    "width:120px",      "height:30px",         "opacity:0.5",      "background-color:#fafafa",
    "z-index:2",        "position:relative",   "top:3px",          "box-shadow:0 1px 2px #000",
    "cursor:pointer",   "flex-grow:1",         "letter-spacing:1px", "transform:scale(1.5)"};

// A text of n declarations (n at most 20) and the same with the opacity changed (or, without an
// opacity among the first n, the width).
std::pair<std::string, std::string> texts(int n) {
  std::string a, b;
  bool changed = false;
  for (int i = 0; i < n; ++i) {
    std::string d = kDeclarations[i];
    a += d + ";";
    if (!changed && (d == "opacity:0.5" || (n <= 10 && d == "width:120px"))) {
      d = d == "opacity:0.5" ? "opacity:0.8" : "width:80px";
      changed = true;
    }
    b += d + ";";
  }
  return {a, b};
}

// Every classifier once on the pair, as a changed style hole pays them at most.
void classify_all(const vellum::PatchSwitches& on, const std::string& a, const std::string& b) {
  vp::PropertyPatch patch;
  benchmark::DoNotOptimize(vp::style_change_property_patch(on, a, b, patch));
  benchmark::DoNotOptimize(vp::style_change_is_width_only(a, b));
  benchmark::DoNotOptimize(vp::style_change_is_background_color(on, a, b));
  benchmark::DoNotOptimize(vp::style_change_is_local(a, b));
  benchmark::DoNotOptimize(vp::style_change_is_paint_only(a, b));
  benchmark::DoNotOptimize(vp::tree_neutral_change(a, b, false, false));
}

void BM_ClassifyStyleChange(benchmark::State& state) {
  const auto [a, b] = texts(static_cast<int>(state.range(0)));
  const vellum::PatchSwitches on;
  for (auto _ : state) classify_all(on, a, b);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(a.size() + b.size()) * 6);
}
BENCHMARK(BM_ClassifyStyleChange)->Arg(5)->Arg(10)->Arg(20);

// Each classifier alone on the pair of 20 declarations.
template <int Which>
void BM_Classifier(benchmark::State& state) {
  const auto [a, b] = texts(20);
  const vellum::PatchSwitches on;
  for (auto _ : state) {
    vp::PropertyPatch patch;
    switch (Which) {
      case 0: benchmark::DoNotOptimize(vp::style_change_property_patch(on, a, b, patch)); break;
      case 1: benchmark::DoNotOptimize(vp::style_change_is_width_only(a, b)); break;
      case 2: benchmark::DoNotOptimize(vp::style_change_is_background_color(on, a, b)); break;
      case 3: benchmark::DoNotOptimize(vp::style_change_is_local(a, b)); break;
      case 4: benchmark::DoNotOptimize(vp::style_change_is_paint_only(a, b)); break;
      default: benchmark::DoNotOptimize(vp::tree_neutral_change(a, b, false, false)); break;
    }
  }
}
BENCHMARK(BM_Classifier<0>)->Name("BM_PropertyPatch/20");
BENCHMARK(BM_Classifier<1>)->Name("BM_WidthOnly/20");
BENCHMARK(BM_Classifier<2>)->Name("BM_BackgroundColor/20");
BENCHMARK(BM_Classifier<3>)->Name("BM_Local/20");
BENCHMARK(BM_Classifier<4>)->Name("BM_PaintOnly/20");
BENCHMARK(BM_Classifier<5>)->Name("BM_TreeNeutral/20");

// Widget texts of 16,000 declarations (about 100 KB a pair), all classifiers: distinct names
// with changed values, unbalanced parentheses against quotes, widths against other names,
// custom properties; each must stay in n log n.
void BM_ClassifyHostile(benchmark::State& state) {
  const int64_t kind = state.range(0);
  std::string a, b;
  for (int i = 0; i < 16000; ++i) {
    std::string name;
    for (int k = i + 1; k > 0; k /= 26) name += static_cast<char>('a' + k % 26);
    if (kind == 0) a += name + ":1;", b += name + ":2;";
    if (kind == 1) a += "((((", b += "'\"'";
    if (kind == 2) a += "width:1px;", b += "w:" + name + ";";
    if (kind == 3) a += "--" + name + ":1;", b += "--" + name + ":1;";
  }
  const vellum::PatchSwitches on;
  for (auto _ : state) classify_all(on, a, b);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(a.size() + b.size()) * 6);
}
BENCHMARK(BM_ClassifyHostile)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_SplitStyleDeclarations(benchmark::State& state) {
  const auto [a, b] = texts(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(vp::split_style_declarations(a));
}
BENCHMARK(BM_SplitStyleDeclarations)->Arg(5)->Arg(20);

// The 5,000-element page: the root and 555 sections of 9 tag elements each. The same text is
// built by the chromium script.
std::string page() {
  std::string s = "<html><body><div id=\"root\" style=\"opacity:0.5\">";
  for (int i = 0; i < 555; ++i)
    s += "<section><p>a b</p><p>c</p><span>d</span><div><p>e</p></div><ul><li>f</li><li>g</li>"
         "</ul></section>";
  return s + "</div></body></html>";
}

struct Page : vellum::testing::PatchPage {
  vellum::ElementId root = 0;
  Page() : PatchPage(page()) {
    layout(800);
    root = by_id("root");
  }
  // Sets the root's style and restyles it as the patch driver would.
  void restyle(const std::string& before, const std::string& after, bool in_place) {
    doc.set_attr(names, root, "style", after);
    std::map<vellum::ElementId, vp::PropertyPatch> patches;
    if (in_place) {
      vp::PropertyPatch patch;
      vp::style_change_property_patch(cx.switches.patch, before, after, patch);
      patches[root] = patch;
    }
    vp::RestyleInputs in;
    in.restyled = {root};
    in.keep_tree = true;
    in.property_patches = &patches;
    vp::restyle_after_patch(doc, cx, in);
  }
};

void restyle_bench(benchmark::State& state, const char* property, const char* a, const char* b,
                   bool in_place) {
  Page p;
  const std::string x = std::string(property) + ":" + a, y = std::string(property) + ":" + b;
  bool flip = false;
  for (auto _ : state) {
    p.restyle(flip ? y : x, flip ? x : y, in_place);
    flip = !flip;
  }
  state.counters["elements"] = static_cast<double>(p.doc.size());
}

void BM_RestyleOpacityInPlace(benchmark::State& state) {
  restyle_bench(state, "opacity", "0.5", "0.8", true);
}
void BM_RestyleOpacityDeep(benchmark::State& state) {
  restyle_bench(state, "opacity", "0.5", "0.8", false);
}
void BM_RestyleInheritedColorDeep(benchmark::State& state) {
  restyle_bench(state, "color", "red", "blue", false);
}
BENCHMARK(BM_RestyleOpacityInPlace)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RestyleOpacityDeep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RestyleInheritedColorDeep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
