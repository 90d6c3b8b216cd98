// Lexing throughput of the script lexer on a large real library (lodash 4.17.21, 531 KiB,
// testdata/jyr/), side by side with a plain byte scan of the same text (a loop that reads every
// byte and counts newlines): the scan is the floor that any reader of the text pays.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "vemla-safe/jyr/jyr_allocator/allocator.h"
#include "vemla-safe/jyr/jyr_parser/lexer.h"
#include "vemla-safe/jyr/jyr_parser/tokenize.h"

namespace {

const std::string& library_text() {
  static const std::string text = [] {
    std::ifstream in(ZW_SOURCE_DIR "/testdata/jyr/lodash-4.17.21.js", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }();
  return text;
}

void BM_ByteScan(benchmark::State& state) {
  const std::string& text = library_text();
  for (auto _ : state) {
    size_t lines = 0;
    for (unsigned char c : text) lines += c == '\n';
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ByteScan);

// Tokens pulled one at a time as a parser pulls them (with an interrupt check, regular
// expressions and template continuations re-read); no token list is kept.
void BM_LexLodash(benchmark::State& state) {
  const std::string& text = library_text();
  size_t tokens = 0;
  for (auto _ : state) {
    jyr_allocator::Allocator alloc;
    jyr_parser::TokenReader reader(alloc, text, jyr_span::SourceType::script(), [] { return false; });
    jyr_parser::Token t = reader.next();
    tokens = 1;
    while (t.kind != jyr_syntax::Kind::Eof) {
      t = reader.next();
      ++tokens;
    }
    benchmark::DoNotOptimize(t);
  }
  state.counters["tokens"] = static_cast<double>(tokens);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LexLodash);

// The whole stream with template continuations and regular expressions re-read, kept in a list.
void BM_TokenizeLodash(benchmark::State& state) {
  const std::string& text = library_text();
  for (auto _ : state) {
    jyr_allocator::Allocator alloc;
    auto out = jyr_parser::tokenize(alloc, text, jyr_span::SourceType::script());
    benchmark::DoNotOptimize(out.tokens.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TokenizeLodash);

}  // namespace

BENCHMARK_MAIN();
