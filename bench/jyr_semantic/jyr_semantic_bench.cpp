// Throughput of the semantic analysis on the committed libraries (jQuery 3.7.1, lodash 4.17.21,
// underscore 1.13.6 as a module), beside the parse it follows: MB/s of the parse alone, of the
// analysis alone (over an already parsed tree) and of parse plus analysis, with the analysis
// tables' bytes per source byte. When node is present, acorn 8 (which tracks scopes for its own
// redeclaration errors) runs once as the peer, and each parse-plus-analysis figure is also given
// as a ratio to acorn's MB/s (target: at least 2). The analysis is also measured without its
// early-error checks, and the checks' share of the analysis time is reported (target: at most 15%).
#include <benchmark/benchmark.h>

#include <chrono>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "vemla-safe/jyr/jyr_allocator/allocator.h"
#include "vemla-safe/jyr/jyr_parser/parser.h"
#include "vemla-safe/jyr/jyr_semantic/builder.h"

namespace {

struct Library {
  const char* name;
  const char* file;
  bool module;
};

constexpr Library kLibraries[] = {
    {"jquery", "testdata/jyr/jquery-3.7.1.js", false},
    {"lodash", "testdata/jyr/lodash-4.17.21.js", false},
    {"underscore", "testdata/jyr/underscore-1.13.6-esm.mjs", true},
};

const std::string& text_of(const Library& lib) {
  static std::map<std::string, std::string> cache;
  auto it = cache.find(lib.name);
  if (it != cache.end()) return it->second;
  std::ifstream in(std::string(ZW_SOURCE_DIR) + "/" + lib.file, std::ios::binary);
  return cache[lib.name] = std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

jyr_span::SourceType type_of(const Library& lib) {
  return lib.module ? jyr_span::SourceType::module() : jyr_span::SourceType::script();
}

// acorn's MB/s per library, measured once by the peer script (empty without node or acorn).
const std::map<std::string, double>& acorn_rates() {
  static const std::map<std::string, double> rates = [] {
    std::map<std::string, double> out;
    const std::string command = std::string("sh ") + ZW_SOURCE_DIR + "/bench/jyr_semantic/acorn_peer.sh 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char name[64];
    double rate = 0;
    while (std::fscanf(pipe, "%63s %lf", name, &rate) == 2) out[name] = rate;
    pclose(pipe);
    return out;
  }();
  return rates;
}

void BM_Parse(benchmark::State& state, Library lib) {
  const std::string& text = text_of(lib);
  for (auto _ : state) {
    jyr_allocator::Allocator alloc;
    jyr_parser::ParseResult r = jyr_parser::parse(alloc, text, type_of(lib));
    benchmark::DoNotOptimize(r.program);
    if (!r.errors.empty()) state.SkipWithError("the library did not parse");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_Analyse(benchmark::State& state, Library lib) {
  const std::string& text = text_of(lib);
  jyr_allocator::Allocator alloc;
  jyr_parser::ParseResult parsed = jyr_parser::parse(alloc, text, type_of(lib));
  size_t table_bytes = 0;
  for (auto _ : state) {
    jyr_semantic::SemanticBuilder builder;
    builder.check_syntax_error = true;
    jyr_semantic::SemanticBuildResult r = std::move(builder).build(*parsed.program);
    table_bytes = r.semantic.scoping.memory_bytes() + r.semantic.nodes.memory_bytes();
    if (!r.errors.empty()) state.SkipWithError("the library did not analyse");
    benchmark::DoNotOptimize(r.semantic.scoping.symbols_len());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["table_bytes_per_source_byte"] = static_cast<double>(table_bytes) / static_cast<double>(text.size());
}

void BM_AnalyseWithoutChecks(benchmark::State& state, Library lib) {
  const std::string& text = text_of(lib);
  jyr_allocator::Allocator alloc;
  jyr_parser::ParseResult parsed = jyr_parser::parse(alloc, text, type_of(lib));
  for (auto _ : state) {
    jyr_semantic::SemanticBuilder builder;
    builder.check_syntax_error = false;
    jyr_semantic::SemanticBuildResult r = std::move(builder).build(*parsed.program);
    benchmark::DoNotOptimize(r.semantic.scoping.symbols_len());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The early-error checks' cost as a percentage of the analysis without them: both are timed in
// alternation over one parsed tree, the best of several rounds each.
void BM_ChecksOverhead(benchmark::State& state, Library lib) {
  const std::string& text = text_of(lib);
  jyr_allocator::Allocator alloc;
  jyr_parser::ParseResult parsed = jyr_parser::parse(alloc, text, type_of(lib));
  auto time_once = [&](bool checks) {
    const auto start = std::chrono::steady_clock::now();
    jyr_semantic::SemanticBuilder builder;
    builder.check_syntax_error = checks;
    jyr_semantic::SemanticBuildResult r = std::move(builder).build(*parsed.program);
    benchmark::DoNotOptimize(r.semantic.scoping.symbols_len());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  double best_with = 1e9, best_without = 1e9;
  for (auto _ : state) {
    best_without = std::min(best_without, time_once(false));
    best_with = std::min(best_with, time_once(true));
  }
  state.counters["checks_overhead_percent"] = 100.0 * (best_with - best_without) / best_without;
}

void BM_ParseAndAnalyse(benchmark::State& state, Library lib) {
  const std::string& text = text_of(lib);
  for (auto _ : state) {
    jyr_allocator::Allocator alloc;
    jyr_parser::ParseResult parsed = jyr_parser::parse(alloc, text, type_of(lib));
    jyr_semantic::SemanticBuilder builder;
    builder.check_syntax_error = true;
    jyr_semantic::SemanticBuildResult r = std::move(builder).build(*parsed.program);
    benchmark::DoNotOptimize(r.semantic.scoping.symbols_len());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  auto it = acorn_rates().find(lib.name);
  if (it != acorn_rates().end() && it->second > 0) {
    state.counters["acorn_MB_per_s"] = it->second;
    // Ours over acorn's, as bytes per second of one iteration each.
    state.counters["ratio_to_acorn"] = benchmark::Counter(
        static_cast<double>(text.size()) / (it->second * 1e6), benchmark::Counter::kIsIterationInvariantRate);
  }
}

void register_all() {
  for (const Library& lib : kLibraries) {
    benchmark::RegisterBenchmark((std::string("Parse/") + lib.name).c_str(), BM_Parse, lib)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("Analyse/") + lib.name).c_str(), BM_Analyse, lib)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("AnalyseWithoutChecks/") + lib.name).c_str(), BM_AnalyseWithoutChecks, lib)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("ChecksOverhead/") + lib.name).c_str(), BM_ChecksOverhead, lib)
        ->Unit(benchmark::kMillisecond)->Iterations(100);
    benchmark::RegisterBenchmark((std::string("ParseAndAnalyse/") + lib.name).c_str(), BM_ParseAndAnalyse, lib)
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  register_all();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
