// Parse throughput of the script parser (lexing included) on a large real library (lodash
// 4.17.21, 531 KiB, testdata/jyr/), reported as bytes per second; the target is at least 20 MB/s.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "vemla-safe/jyr/jyr_allocator/allocator.h"
#include "vemla-safe/jyr/jyr_parser/parser.h"

namespace {

const std::string& library_text() {
  static const std::string text = [] {
    std::ifstream in(ZW_SOURCE_DIR "/testdata/jyr/lodash-4.17.21.js", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }();
  return text;
}

void BM_ParseLodash(benchmark::State& state) {
  const std::string& text = library_text();
  for (auto _ : state) {
    jyr_allocator::Allocator alloc;
    jyr_parser::ParseResult r = jyr_parser::parse(alloc, text, jyr_span::SourceType::script());
    benchmark::DoNotOptimize(r.program);
    if (!r.errors.empty()) state.SkipWithError("lodash did not parse");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseLodash)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
