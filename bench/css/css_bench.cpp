// Tokenizer and parser throughput on a framework-sized style sheet (testdata/css/bench), in
// bytes per second, with the memory the tokens take per input byte; and the same memory figure
// for two hostile shapes: "a a a …" (many tiny tokens) and "((((…" (nesting past the limit).

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <fstream>
#include <sstream>
#include <string>

#include "vellum/css/css_parser.h"
#include "vellum/css/css_selector.h"
#include "vellum/css/css_tokenizer.h"

namespace vellum {
namespace {

const std::string& framework_sheet() {
  static const std::string text = [] {
    std::ifstream in(std::string(ZW_SOURCE_DIR) + "/testdata/css/bench/framework.css",
                     std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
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

// Bytes to rules, every rule body to declarations, every prelude to selectors.
void BM_TokenizeAndParse(benchmark::State& state) {
  const std::string& text = framework_sheet();
  if (text.empty()) state.SkipWithError("testdata/css/bench/framework.css is missing");
  Names names;
  size_t declarations = 0, selectors = 0;
  for (auto _ : state) {
    std::vector<CssRule> rules = css_parser::parse_stylesheet(text, true);
    declarations = selectors = 0;
    for (CssRule& r : rules) {
      if (r.kind != CssRule::Kind::Qualified) continue;
      selectors += css_selector::parse_selector_list(names, r.prelude, 0, DocumentMode::NoQuirks)
                       .size();
      CssTokenStream s(std::move(r.block.value));
      std::vector<CssDeclaration> ds;
      std::vector<CssRule> nested;
      CssParser::consume_style_block_contents(s, ds, nested);
      declarations += ds.size();
    }
    benchmark::DoNotOptimize(rules.data());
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
