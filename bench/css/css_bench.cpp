// Tokenizer and parser throughput on a framework-sized style sheet (testdata/css/bench), in
// bytes per second, with the memory the tokens take per input byte; and the same memory figure
// for two hostile shapes: "a a a …" (many tiny tokens) and "((((…" (nesting past the limit).
//
// BM_Peers measures, in one run on the same input, our tokenizer against @csstools/css-tokenizer
// and our tokenize + parse against css-tree's parse, through the node script
// tools/gen/css_differential/bench_peers.mjs (run `npm install` there first); the ratios are ours
// over the peer's. Inputs: the framework-size sheet, and the style sheets of the committed pages
// repeated to the same size.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "vellum/css/css_parser.h"
#include "vellum/css/css_selector.h"
#include "vellum/css/css_tokenizer.h"

namespace vellum {
namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

const std::string kFrameworkPath = std::string(ZW_SOURCE_DIR) + "/testdata/css/bench/framework.css";

const std::string& framework_sheet() {
  static const std::string text = read_file(kFrameworkPath);
  return text;
}

// The <style> contents of the committed pages, repeated to about 1 MB.
const std::string& pages_sheet() {
  static const std::string text = [] {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(std::string(ZW_SOURCE_DIR) +
                                                             "/testdata/pages"))
      if (e.path().extension() == ".html") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::string sheets;
    for (const auto& f : files) {
      const std::string html = read_file(f.string());
      for (size_t at = html.find("<style"); at != std::string::npos;
           at = html.find("<style", at)) {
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

// Bytes held by tokens: the records and the heap blocks of their texts and contents.
size_t token_bytes(const CssTokens& tokens) {
  size_t total = tokens.capacity() * sizeof(CssToken);
  for (const CssToken& t : tokens) {
    if (t.str.on_heap()) total += t.str.capacity();
    if (t.repr.on_heap()) total += t.repr.capacity();
    total += token_bytes(t.value) - (t.value.empty() ? t.value.capacity() * sizeof(CssToken) : 0);
  }
  return total;
}

// Token texts too long to live inline.
size_t heap_texts(const CssTokens& tokens) {
  size_t n = 0;
  for (const CssToken& t : tokens) n += t.str.on_heap() + t.repr.on_heap() + heap_texts(t.value);
  return n;
}

void report(benchmark::State& state, const std::string& text, const CssTokens& tokens) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["token_bytes_per_input_byte"] =
      static_cast<double>(token_bytes(tokens)) / static_cast<double>(text.size());
  state.counters["tokens"] = static_cast<double>(tokens.size());
  state.counters["heap_texts"] = static_cast<double>(heap_texts(tokens));
}

void BM_Tokenize(benchmark::State& state) {
  const std::string text = css_parser::filter_code_points(framework_sheet());
  if (text.empty()) state.SkipWithError("testdata/css/bench/framework.css is missing");
  CssTokens tokens;
  for (auto _ : state) {
    tokens = css_tokenizer::tokenize(text);
    benchmark::DoNotOptimize(tokens.data());
  }
  report(state, text, tokens);
}
BENCHMARK(BM_Tokenize)->Unit(benchmark::kMillisecond);

struct ParseCounts {
  size_t declarations = 0, selectors = 0;
};

// Bytes to rules, every rule body to declarations, every prelude to selectors.
ParseCounts parse_sheet(Names& names, const std::string& text) {
  ParseCounts n;
  std::vector<CssRule> rules = css_parser::parse_stylesheet(text, true);
  for (CssRule& r : rules) {
    if (r.kind != CssRule::Kind::Qualified) continue;
    n.selectors +=
        css_selector::parse_selector_list(names, r.prelude, 0, DocumentMode::NoQuirks).size();
    CssTokenStream s(std::move(r.block.value));
    std::vector<CssDeclaration> ds;
    std::vector<CssRule> nested;
    CssParser::consume_style_block_contents(s, ds, nested);
    n.declarations += ds.size();
  }
  benchmark::DoNotOptimize(rules.data());
  return n;
}

void BM_TokenizeAndParse(benchmark::State& state) {
  const std::string& text = framework_sheet();
  if (text.empty()) state.SkipWithError("testdata/css/bench/framework.css is missing");
  Names names;
  size_t declarations = 0, selectors = 0;
  for (auto _ : state) {
    const ParseCounts n = parse_sheet(names, text);
    declarations = n.declarations;
    selectors = n.selectors;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["declarations"] = static_cast<double>(declarations);
  state.counters["selectors"] = static_cast<double>(selectors);
}
BENCHMARK(BM_TokenizeAndParse)->Unit(benchmark::kMillisecond);

void BM_HostileTinyTokens(benchmark::State& state) {
  std::string text;
  for (int i = 0; i < 500000; ++i) text += "a ";
  CssTokens tokens;
  for (auto _ : state) {
    tokens = css_tokenizer::tokenize(text);
    benchmark::DoNotOptimize(tokens.data());
  }
  report(state, text, tokens);
}
BENCHMARK(BM_HostileTinyTokens)->Unit(benchmark::kMillisecond);

void BM_HostileNesting(benchmark::State& state) {
  const std::string text = std::string(500000, '(') + std::string(500000, ')');
  CssTokens values;
  for (auto _ : state) {
    values = css_parser::normalize(text, css_parser::kComponentize);
    benchmark::DoNotOptimize(values.data());
  }
  // The peak is the flat token list before the parser folds it to 128 levels.
  const CssTokens flat = css_tokenizer::tokenize(text);
  report(state, text, flat);
  state.counters["value_bytes_per_input_byte"] =
      static_cast<double>(token_bytes(values)) / static_cast<double>(text.size());
}
BENCHMARK(BM_HostileNesting)->Unit(benchmark::kMillisecond);

// The median throughput of `run` over `runs` runs after two warm-up runs, in MB/s.
template <typename F>
double median_mb_per_s(size_t bytes, int runs, F&& run) {
  run();
  run();
  std::vector<double> seconds;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    run();
    seconds.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(seconds.begin(), seconds.end());
  return static_cast<double>(bytes) / 1e6 / seconds[seconds.size() / 2];
}

// One number of the peers' JSON line ({"name":value,...}), or 0.
double json_number(const std::string& line, const std::string& name) {
  const size_t at = line.find("\"" + name + "\":");
  return at == std::string::npos ? 0 : std::strtod(line.c_str() + at + name.size() + 3, nullptr);
}

void BM_Peers(benchmark::State& state) {
  const bool pages = state.range(0) == 1;
  const std::string& text = pages ? pages_sheet() : framework_sheet();
  if (text.empty()) {
    state.SkipWithError("the benchmark's style sheets are missing");
    return;
  }
  std::string path = kFrameworkPath;
  if (pages) {
    path = (std::filesystem::temp_directory_path() / "vellum_css_bench_pages.css").string();
    std::ofstream(path, std::ios::binary) << text;
  }
  constexpr int kRuns = 7;
  Names names;
  double tokenize = 0, parse = 0;
  for (auto _ : state) {
    const std::string filtered = css_parser::filter_code_points(text);
    tokenize = median_mb_per_s(text.size(), kRuns, [&] {
      CssTokens tokens = css_tokenizer::tokenize(filtered);
      benchmark::DoNotOptimize(tokens.data());
    });
    parse = median_mb_per_s(text.size(), kRuns, [&] { parse_sheet(names, text); });
  }
  const std::string command = "node " + std::string(ZW_SOURCE_DIR) +
                              "/tools/gen/css_differential/bench_peers.mjs '" + path + "' " +
                              std::to_string(kRuns) + " 2>&1";
  std::string line;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[512];
    while (fgets(buf, sizeof buf, p)) line += buf;
    pclose(p);
  }
  const double peer_tokenize = json_number(line, "csstools_tokenize");
  const double peer_parse = json_number(line, "csstree_parse");
  state.counters["MBps_tokenize"] = tokenize;
  state.counters["MBps_tokenize_parse"] = parse;
  if (peer_tokenize <= 0 || peer_parse <= 0) {
    state.SkipWithError(("the node peers did not run: " + line).c_str());
    return;
  }
  state.counters["MBps_csstools_tokenize"] = peer_tokenize;
  state.counters["MBps_csstree_parse"] = peer_parse;
  state.counters["x_csstools_tokenize"] = tokenize / peer_tokenize;
  state.counters["x_csstree_parse"] = parse / peer_parse;
}
BENCHMARK(BM_Peers)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellum

// The helper is a long-lived process whose heap stays mapped between style sheets; measured with
// a fresh mapping for every 30 MB token vector, the first touch of each page costs more than the
// tokenizing itself on a virtual machine. Keep freed memory in the heap, as a warm process does.
int main(int argc, char** argv) {
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
