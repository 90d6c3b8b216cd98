// Style sheets of the page corpus (testdata/pages, their <style> contents repeated to about
// 1 MB) parsed into selector records and declaration blocks, in bytes per second, side by side
// with css-tree's parse with value parsing on (tools/gen/css_differential/bench_peers.mjs, run
// `npm install` there first; BM_SheetsAgainstCssTree runs it in the same process run and reports
// the ratio of ours over the peer's, target at least 2); and add_text
// of the corpus's style attributes with a warm declaration cache against a cold one (target at
// least 10 times faster warm).

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "vellum/container/testing/recording_container.h"
#include "vellum/style/declaration_cache.h"
#include "vellum/style/style.h"
#include "vellum/style/stylesheet.h"
#include "vellum/style/testing/plain_sheet_host.h"

namespace vellum {
namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> page_files() {
  std::vector<std::string> files;
  for (const auto& e :
       std::filesystem::directory_iterator(std::string(ZW_SOURCE_DIR) + "/testdata/pages"))
    if (e.path().extension() == ".html") files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

// The <style> contents of the committed pages, repeated to about 1 MB.
const std::string& pages_sheet() {
  static const std::string text = [] {
    std::string sheets;
    for (const std::string& f : page_files()) {
      const std::string html = read_file(f);
      for (size_t at = html.find("<style"); at != std::string::npos; at = html.find("<style", at)) {
        const size_t open = html.find('>', at);
        const size_t close = html.find("</style>", open);
        if (open == std::string::npos || close == std::string::npos) break;
        sheets.append(html, open + 1, close - open - 1).push_back('\n');
        at = close;
      }
    }
    std::string out;
    while (!sheets.empty() && out.size() < 1000000) out += sheets;
    return out;
  }();
  return text;
}

// The style attributes of the committed pages.
const std::vector<std::string>& style_attributes() {
  static const std::vector<std::string> attrs = [] {
    std::vector<std::string> out;
    for (const std::string& f : page_files()) {
      const std::string html = read_file(f);
      for (size_t at = html.find("style=\""); at != std::string::npos;
           at = html.find("style=\"", at)) {
        const size_t end = html.find('"', at + 7);
        if (end == std::string::npos) break;
        out.push_back(html.substr(at + 7, end - at - 7));
        at = end;
      }
    }
    return out;
  }();
  return attrs;
}

// Accepts every declaration without recording it.
class QuietContainer final : public testing::RecordingContainer {
 public:
  bool accept_declaration(std::string_view, const CssTokens&) override { return true; }
};

double parse_sheets_seconds(Names& names, int runs) {
  QuietContainer container;
  testing::PlainSheetHost host(names, &container);
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    Css css;
    const auto start = std::chrono::steady_clock::now();
    css.parse_css_stylesheet(pages_sheet(), "", host, nullptr, true);
    benchmark::DoNotOptimize(css.selectors.data());
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void BM_SheetsToRules(benchmark::State& state) {
  Names names;
  QuietContainer container;
  testing::PlainSheetHost host(names, &container);
  size_t selectors = 0;
  for (auto _ : state) {
    Css css;
    css.parse_css_stylesheet(pages_sheet(), "", host, nullptr, true);
    selectors = css.selectors.size();
    benchmark::DoNotOptimize(css.selectors.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pages_sheet().size()));
  state.counters["selectors"] = static_cast<double>(selectors);
}
BENCHMARK(BM_SheetsToRules)->MinTime(2)->Unit(benchmark::kMillisecond);

// Ours and css-tree's parse with values, median of 7 runs each, in one process run.
void BM_SheetsAgainstCssTree(benchmark::State& state) {
  const std::string path = (std::filesystem::temp_directory_path() / "vellum_style_bench.css").string();
  std::ofstream(path, std::ios::binary) << pages_sheet();
  Names names;
  double ours = 0, peer = 0;
  for (auto _ : state) {
    ours = pages_sheet().size() / 1e6 / parse_sheets_seconds(names, 7);
    const std::string command = "node " + std::string(ZW_SOURCE_DIR) +
                                "/tools/gen/css_differential/bench_peers.mjs '" + path + "' 7 2>&1";
    std::string line;
    if (FILE* p = popen(command.c_str(), "r")) {
      char buf[512];
      while (fgets(buf, sizeof buf, p)) line += buf;
      pclose(p);
    }
    const size_t at = line.find("\"csstree_parse_values\":");
    if (at == std::string::npos) {
      state.SkipWithError(("the node peer did not run: " + line).c_str());
      return;
    }
    peer = std::stod(line.substr(at + 23));
  }
  state.counters["ours_MBps"] = ours;
  state.counters["csstree_MBps"] = peer;
  state.counters["ratio"] = peer > 0 ? ours / peer : 0;
}
BENCHMARK(BM_SheetsAgainstCssTree)->Iterations(1)->Unit(benchmark::kMillisecond);

void add_attributes(Names& names, DeclarationCache& cache, DocumentContainer& container) {
  for (const std::string& text : style_attributes()) {
    Style s;
    s.add_text(names, cache, text, "", &container);
    benchmark::DoNotOptimize(s.size());
  }
}

void BM_StyleAttributesWarm(benchmark::State& state) {
  Names names;
  QuietContainer container;
  DeclarationCache cache;
  add_attributes(names, cache, container);
  for (auto _ : state) add_attributes(names, cache, container);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * style_attributes().size()));
}
BENCHMARK(BM_StyleAttributesWarm);

void BM_StyleAttributesCold(benchmark::State& state) {
  Names names;
  QuietContainer container;
  for (auto _ : state) {
    DeclarationCache cache;
    add_attributes(names, cache, container);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * style_attributes().size()));
}
BENCHMARK(BM_StyleAttributesCold);

// The calling thread's CPU time: on a shared machine wall time measures the neighbours too.
double thread_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Warm over cold in one run: the median over alternating rounds of the ratio of their CPU times
// per pass.
void BM_StyleAttributesWarmOverCold(benchmark::State& state) {
  Names names;
  QuietContainer container;
  constexpr int kPasses = 1000;
  constexpr int kRounds = 7;
  std::vector<double> ratios;
  for (auto _ : state) {
    DeclarationCache shared;
    add_attributes(names, shared, container);
    for (int round = 0; round < kRounds; ++round) {
      double start = thread_seconds();
      for (int i = 0; i < kPasses; ++i) add_attributes(names, shared, container);
      const double warm = thread_seconds() - start;
      start = thread_seconds();
      for (int i = 0; i < kPasses; ++i) {
        DeclarationCache fresh;
        add_attributes(names, fresh, container);
      }
      const double cold = thread_seconds() - start;
      ratios.push_back(warm > 0 ? cold / warm : 0);
    }
  }
  std::sort(ratios.begin(), ratios.end());
  state.counters["attributes"] = static_cast<double>(style_attributes().size());
  state.counters["cold_over_warm"] = ratios[ratios.size() / 2];
}
BENCHMARK(BM_StyleAttributesWarmOverCold)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellum

// The token vector of a 1 MB sheet is some 30 MB: with a fresh mapping for every one, the first
// touch of each page costs more than the parsing on a virtual machine. Keep freed memory in the
// heap, as a warm process does.
int main(int argc, char** argv) {
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
