// The cascade and computation of a generated 20,000-element page under a generated sheet of
// 5,000 rules: the first styling of the whole page (elements per second, selector steps, the
// share of rules the buckets leave out) and a full restyle after a class change on the root,
// side by side with the forced style recalculation of chromium-headless-shell on the same page
// and sheet (performance.now() around getComputedStyle after toggling the class, median of
// rounds, run in the same process run). Target: ours at most 2 times the peer's time.
// Also reports sizeof(CssProperties).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "vellum/style/testing/bench_page.h"
#include "vellum/style/testing/styled_document.h"

namespace vellum {
namespace {

constexpr int kSections = 180;
constexpr int kRules = 5000;
constexpr int kRounds = 7;

// 180 sections of 36 list items with a link and a label each: 3 + 180 * (2 + 36 * 3) = 19,803
// tag elements.
const std::string& page_body() {
  static const std::string text = testing::generated_list_sections(kSections);
  return text;
}

// 5,000 rules over ten shapes, each with a few declarations; a third depend on the root class.
const std::string& page_sheet() {
  static const std::string text = [] {
    static const char* const kDecls[] = {"color:#123456", "margin:1px 2px", "padding:2%",
                                         "font-size:1.1em", "border:solid 1px red",
                                         "line-height:1.4", "opacity:.9", "text-align:center"};
    std::string out;
    for (int r = 0; r < kRules; ++r) {
      const std::string n = std::to_string(r % 60), m = std::to_string(r % 40);
      switch (r % 10) {
        case 0: out += ".k" + n + " span"; break;
        case 1: out += ".x .s" + m + " li.k" + n; break;
        case 2: out += "div.s" + m + " > ul > li:nth-child(2n+1)"; break;
        case 3: out += ".x a:hover"; break;
        case 4: out += "[data-n='" + std::to_string(r % 180) + "'] .label"; break;
        case 5: out += ".x .section .k" + n + " a"; break;
        case 6: out += "li.k" + n + " + li span"; break;
        case 7: out += "#id" + std::to_string(r); break;
        case 8: out += ".s" + m + " .item:first-child a"; break;
        case 9: out += "ul.list li.k" + n + ":not(.k0) .label"; break;
      }
      out += std::string("{") + kDecls[r % 8] + ";" + kDecls[(r / 8) % 8] + "}";
    }
    return out;
  }();
  return text;
}

using testing::median;
using testing::seconds;

// The peer's forced recalculation after a root class toggle, median of rounds, in ms; < 0 when
// chromium-headless-shell did not run.
double peer_restyle_ms() {
  const std::string path =
      (std::filesystem::temp_directory_path() / "vellum_cascade_bench.html").string();
  std::ofstream(path) << "<html><head><style>" << page_sheet() << "</style></head><body>"
                      << page_body() << "<script>const times=[];"
                      << "const last=document.querySelector('li:last-child .label');"
                      << "getComputedStyle(last).color;"
                      << "for(let i=0;i<" << kRounds << ";++i){const t0=performance.now();"
                      << "document.documentElement.classList.toggle('x');"
                      << "getComputedStyle(last).color;times.push(performance.now()-t0);}"
                      << "times.sort((a,b)=>a-b);document.title='MS:'+times[" << kRounds / 2
                      << "];</script></body></html>";
  const std::string command =
      "timeout 120 chromium-headless-shell --no-sandbox --disable-gpu --dump-dom file://" + path +
      " 2>/dev/null";
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
  }
  const size_t at = out.find("<title>MS:");
  return at == std::string::npos ? -1 : std::stod(out.substr(at + 10));
}

void BM_CascadePage(benchmark::State& state) {
  const std::string markup = "<html><body>" + page_body() + "</body></html>";
  testing::StyledDocument s;
  double first = 0;
  for (auto _ : state) {
    first = seconds([&] { s.load(markup, page_sheet()); });
  }
  uint64_t tags = 0;
  for (ElementId e = 0; e < s.doc.size(); ++e) tags += s.doc.el(e).is_tag();
  const double all = static_cast<double>(s.stats.rules_tried + s.stats.rules_skipped);
  state.counters["elements"] = static_cast<double>(tags);
  state.counters["elements_per_s"] = static_cast<double>(s.stats.elements) / first;
  state.counters["steps"] = static_cast<double>(s.doc.select_steps);
  state.counters["bucket_skip_rate"] = all > 0 ? s.stats.rules_skipped / all : 0;
  // On this page the walk spends the 4,000,000-step budget part way: later rules only count.
  state.counters["rules_past_budget"] = static_cast<double>(s.stats.rules_past_budget);
  state.counters["share_cache"] = static_cast<double>(s.doc.share_cache.size());
  state.counters["sizeof_CssProperties"] = sizeof(CssProperties);
}
BENCHMARK(BM_CascadePage)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RestyleAfterRootClassAgainstChromium(benchmark::State& state) {
  const std::string markup = "<html><body>" + page_body() + "</body></html>";
  testing::StyledDocument s;
  s.load(markup, page_sheet());
  double ours = 0, peer = 0;
  for (auto _ : state) {
    std::vector<double> times;
    for (int i = 0; i < kRounds; ++i) {
      s.doc.set_class(s.names, *s.doc.root, "x", i % 2 == 0);
      times.push_back(seconds([&] { s.restyle(); }) * 1000);
    }
    ours = median(times);
    peer = peer_restyle_ms();
  }
  state.counters["ours_ms"] = ours;
  state.counters["chromium_ms"] = peer;
  state.counters["ratio"] = peer > 0 ? ours / peer : 0;
  if (peer < 0) state.SkipWithError("chromium-headless-shell did not run");
}
BENCHMARK(BM_RestyleAfterRootClassAgainstChromium)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellum

BENCHMARK_MAIN();
