// Tokenizer and parser throughput on a framework-sized style sheet (testdata/css/bench), in
// bytes per second, with the memory the tokens take per input byte; and the same memory figure
// for two hostile shapes: "a a a …" (many tiny tokens) and "((((…" (nesting past the limit).

#include <benchmark/benchmark.h>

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
    if (t.str.capacity() > 15) total += t.str.capacity();
    if (t.repr.capacity() > 15) total += t.repr.capacity();
    total += token_bytes(t.value) - (t.value.empty() ? t.value.capacity() * sizeof(CssToken) : 0);
  }
  return total;
}

void report(benchmark::State& state, const std::string& text, const CssTokens& tokens) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["token_bytes_per_input_byte"] =
      static_cast<double>(token_bytes(tokens)) / static_cast<double>(text.size());
  state.counters["tokens"] = static_cast<double>(tokens.size());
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

BENCHMARK_MAIN();
