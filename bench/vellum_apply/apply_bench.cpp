// Style application of whole documents:
// - the news page of the page corpus made with create_updatable under the corpus's master sheet
//   (elements per second, matcher steps);
// - a generated 20,000-element page under a generated sheet of 2,000 rules: the same figures,
//   and the growth of the element vector per hover cycle (hover, restyle, leave, restyle, render
//   tree rebuilt) on an element whose ::before content changes with hover, which must be 0
//   after the first cycle;
// - rule application alone (apply_stylesheet of the 2,000 rules over a 1,300-element page of the
//   same shape, small enough to stay within the pass's step budget so that both sides find the
//   same matches) side by side with the npm package css-select applying the same selectors to
//   parse5's tree of the same page (bench/vellum_apply/peer, run in the same process run, median
//   of rounds). Target: ours at least 10 times faster.
//
// The peer needs `npm install` in bench/vellum_apply/peer; without it its side is reported
// as missing.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "vellum/container/testing/recording_container.h"
#include "vellum/document/document.h"
#include "vellum/style/declaration_cache.h"
#include "vellum/style/testing/bench_page.h"

namespace vellum {
namespace {

constexpr int kSections = 180;
constexpr int kComparedSections = 12;
constexpr int kRules = 2000;
constexpr int kRounds = 7;
constexpr int kPeerRounds = 3;  // a round of the peer takes seconds

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The generated list page with the hover target first: with 180 sections 19,804 tag elements.
std::string make_page(int sections) {
  return "<html><body><p id=target>hover me</p>" + testing::generated_list_sections(sections) +
         "</body></html>";
}

const std::string& page_markup() {
  static const std::string text = make_page(kSections);
  return text;
}

// The page of the side-by-side comparison: small enough that the whole pass stays within the
// 4,000,000-step budget, so both sides find every match.
const std::string& compared_markup() {
  static const std::string text = make_page(kComparedSections);
  return text;
}

// 2,000 selectors over ten shapes that both engines read.
const std::vector<std::string>& selectors() {
  static const std::vector<std::string> list = [] {
    std::vector<std::string> out;
    for (int r = 0; r < kRules; ++r) {
      const std::string n = std::to_string(r % 60), m = std::to_string(r % 40);
      switch (r % 10) {
        case 0: out.push_back(".k" + n + " span"); break;
        case 1: out.push_back(".section.s" + m + " li.k" + n); break;
        case 2: out.push_back("div.s" + m + " > ul > li:nth-child(2n+1)"); break;
        case 3: out.push_back("ul.list > li > a"); break;
        case 4: out.push_back("[data-n='" + std::to_string(r % 180) + "'] .label"); break;
        case 5: out.push_back(".section .k" + n + " a"); break;
        case 6: out.push_back("li.k" + n + " + li span"); break;
        case 7: out.push_back("#id" + std::to_string(r)); break;
        case 8: out.push_back(".s" + m + " .item:first-child a"); break;
        case 9: out.push_back("ul.list li.k" + n + ":not(.k0) .label"); break;
      }
    }
    return out;
  }();
  return list;
}

const std::string& page_sheet() {
  static const std::string text = [] {
    static const char* const kDecls[] = {"color:#123456", "margin:1px 2px", "padding:2%",
                                         "font-size:1.1em", "border:solid 1px red",
                                         "line-height:1.4", "opacity:.9", "text-align:center"};
    // The hover rules of the hover cycles first: the 4,000,000-step budget of the pass runs out
    // part way through this page, after which rules count as not matching.
    std::string out = "#target::before{content:'cold one'} #target:hover::before{content:'hot'}";
    for (size_t r = 0; r < selectors().size(); ++r)
      out += selectors()[r] + "{" + kDecls[r % 8] + ";" + kDecls[(r / 8) % 8] + "}";
    return out;
  }();
  return text;
}

using testing::median;
using testing::seconds;

struct Page {
  Names names;
  testing::RecordingContainer host;
  DeclarationCache cache;
  StyleCx cx{names, host, cache, {}};
  Document doc;
  uint64_t tags() const {
    uint64_t n = 0;
    for (ElementId e = 0; e < doc.size(); ++e) n += doc.el(e).is_tag();
    return n;
  }
};

void BM_StyleNewsPage(benchmark::State& state) {
  const std::string markup = read_file(ZW_SOURCE_DIR "/testdata/pages/news.html");
  const std::string master = read_file(ZW_SOURCE_DIR "/testdata/pages/master.css");
  Page p;
  double t = 0;
  for (auto _ : state) t = seconds([&] { p.doc = Document::create_updatable(markup, master, p.cx); });
  state.counters["elements"] = static_cast<double>(p.tags());
  state.counters["elements_per_s"] = static_cast<double>(p.tags()) / t;
  state.counters["matcher_steps"] = static_cast<double>(p.doc.select_steps_total);
}
BENCHMARK(BM_StyleNewsPage)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_StyleGeneratedPage(benchmark::State& state) {
  const std::string markup =
      "<style>" + page_sheet() + "</style>" + page_markup().substr(std::string("<html>").size());
  Page p;
  double t = 0;
  for (auto _ : state) t = seconds([&] { p.doc = Document::create_updatable(markup, "", p.cx); });
  state.counters["elements"] = static_cast<double>(p.tags());
  state.counters["rules"] = static_cast<double>(p.doc.sheets[2].selectors.size());
  state.counters["elements_per_s"] = static_cast<double>(p.tags()) / t;
  state.counters["matcher_steps"] = static_cast<double>(p.doc.select_steps_total);

  // Hover cycles on the element whose ::before changes with hover.
  ElementId target = kNoElement;
  for (ElementId e = 0; e < p.doc.size(); ++e)
    if (p.doc.get_attr(e, "id") == "target") target = e;
  constexpr int kCycles = 50;
  const size_t start = p.doc.size();
  size_t after_first = 0;
  double worst_growth = 0;
  std::vector<double> cycle_ms;
  for (int c = 0; c < kCycles; ++c) {
    const size_t before = p.doc.size();
    cycle_ms.push_back(1000 * seconds([&] {
      p.doc.on_mouse_over(target);
      p.doc.find_styles_changes(p.cx, *p.doc.root);
      p.doc.on_mouse_leave(target);
      p.doc.find_styles_changes(p.cx, *p.doc.root);
      p.doc.render_tree_rebuilt();
    }));
    if (c == 0) after_first = p.doc.size();
    else worst_growth = std::max(worst_growth, static_cast<double>(p.doc.size() - before));
  }
  state.counters["hover_cycle_ms"] = median(cycle_ms);
  state.counters["growth_first_cycle"] = static_cast<double>(after_first - start);
  state.counters["growth_per_cycle_after_first"] = worst_growth;
  if (worst_growth != 0) state.SkipWithError("hover cycles grow the element vector");
}
BENCHMARK(BM_StyleGeneratedPage)->Iterations(1)->Unit(benchmark::kMillisecond);

// The peer's median time in ms and its match count; ms < 0 when it did not run.
std::pair<double, double> peer_apply(const std::string& page_path, const std::string& sel_path) {
  const std::string command = "cd " ZW_SOURCE_DIR "/bench/vellum_apply/peer && timeout 900 node "
                              "css_select_peer.mjs " + page_path + " " + sel_path + " " +
                              std::to_string(kPeerRounds) + " 2>/dev/null";
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
  }
  const size_t ms = out.find("\"ms\":"), m = out.find("\"matches\":");
  if (ms == std::string::npos || m == std::string::npos) return {-1, 0};
  return {std::stod(out.substr(ms + 5)), std::stod(out.substr(m + 10))};
}

void BM_ApplyRulesAgainstCssSelect(benchmark::State& state) {
  Page p;
  p.doc = Document::create_updatable(compared_markup(), "", p.cx);
  std::string sheet;
  for (const std::string& s : selectors()) sheet += s + "{color:red}";
  p.doc.parse_sheet(Env{p.names, p.host}, SheetOrigin::author, sheet, "", nullptr);
  const CssSelectorList& rules = p.doc.sheets[sheet_slot(SheetOrigin::author)].selectors;
  double ours = 0, matches = 0, pass_steps = 0;
  for (auto _ : state) {
    std::vector<double> times;
    for (int r = 0; r < kRounds; ++r) {
      for (ElementId e = 0; e < p.doc.size(); ++e)
        if (p.doc.el(e).is_tag()) {
          p.doc.el(e).parts->matched_rules.clear();
          p.doc.el(e).parts->style.clear();
        }
      const uint64_t steps = p.doc.select_steps_total;
      times.push_back(1000 * seconds([&] { p.doc.apply_stylesheet(p.cx, *p.doc.root, rules); }));
      pass_steps = static_cast<double>(p.doc.select_steps_total - steps);
    }
    ours = median(times);
    matches = 0;
    // Matches in force: rules recorded only because their pseudo-classes were deferred (and
    // then failed) are not matches.
    for (ElementId e = 0; e < p.doc.size(); ++e)
      if (p.doc.el(e).is_tag())
        for (const MatchedRule& m : p.doc.el(e).parts->matched_rules) matches += m.applies;
  }
  const auto dir = std::filesystem::temp_directory_path();
  const std::string page_path = (dir / "vellum_apply_bench.html").string();
  const std::string sel_path = (dir / "vellum_apply_bench.json").string();
  std::ofstream(page_path) << compared_markup();
  {
    std::ofstream out(sel_path);
    out << "[";
    for (size_t i = 0; i < selectors().size(); ++i)
      out << (i ? "," : "") << "\"" << selectors()[i] << "\"";
    out << "]";
  }
  const auto [peer, peer_matches] = peer_apply(page_path, sel_path);
  state.counters["ours_ms"] = ours;
  state.counters["css_select_ms"] = peer;
  state.counters["speedup"] = peer > 0 ? peer / ours : 0;
  state.counters["matches"] = matches;
  state.counters["css_select_matches"] = peer_matches;
  state.counters["matcher_steps"] = pass_steps;
  state.counters["elements"] = static_cast<double>(p.tags());
  if (pass_steps > static_cast<double>(kMaxSelectSteps))
    state.SkipWithError("the compared pass ran past the step budget: the sides differ");
  state.counters["same_matches"] = peer_matches == matches ? 1 : 0;
  if (peer < 0) state.SkipWithError("the css-select peer did not run (npm install in peer/)");
}
BENCHMARK(BM_ApplyRulesAgainstCssSelect)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellum

BENCHMARK_MAIN();
