// Pattern validator speed. Corpus: the patterns of the regular-expression corpus
// (testdata/kallix/corpus.jsonl) validated with a tree, checked only, and compiled by the engine's
// compiler beside them, in bytes of pattern per second. Libraries: parsing jQuery, lodash and
// underscore (every regular-expression literal validated), and the share of that parse time that
// validating their literals alone takes (the goal: at most 5%).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "vemla-safe/jyr/jyr_allocator/allocator.h"
#include "vemla-safe/jyr/jyr_ast/visit.h"
#include "vemla-safe/jyr/jyr_parser/parser.h"
#include "vemla-safe/jyr/jyr_regular_expression/parser.h"
#include "vemla-safe/kallix/compile.h"
#include "vemla-safe/kallix/corpus_reader.h"

namespace {

// Owns its strings, because the corpus cases they are made from are gone once corpus() has been
// initialised.
struct Pattern {
  std::string text;
  std::string flags;
};

// Read once, on first use. A failed read yields an empty list and drops the error text, so callers
// have to test for emptiness themselves.
const std::vector<Pattern>& corpus() {
  static const std::vector<Pattern> patterns = [] {
    std::vector<kallix::testing::CorpusCase> cases;
    std::string error;
    std::vector<Pattern> out;
    if (!kallix::testing::read_corpus(ZW_SOURCE_DIR "/testdata/kallix/corpus.jsonl", cases, error)) return out;
    // WTF-8 can hold lone surrogates, which plain UTF-8 cannot, so such patterns survive the
    // conversion.
    for (const auto& c : cases) out.push_back({kallix::testing::to_wtf8(c.pattern), c.flags});
    return out;
  }();
  return patterns;
}

// Counts pattern bytes after conversion and leaves flags out. All three corpus rows use this sum,
// which keeps their rates comparable.
size_t corpus_bytes() {
  size_t n = 0;
  for (const auto& p : corpus()) n += p.text.size();
  return n;
}

// Shared body of the tree and check-only rows, which differ only in build_tree; the gap between
// them is the cost of building the tree.
void validate_corpus(benchmark::State& state, bool build_tree) {
  // No return is needed here: after SkipWithError the benchmark loop runs zero iterations.
  if (corpus().empty()) state.SkipWithError("the corpus is missing");
  for (auto _ : state) {
    size_t accepted = 0;
    for (const auto& p : corpus()) {
      jyr_regular_expression::Input in;
      in.pattern = p.text;
      // Without flags the field keeps its default instead of being set to an empty text.
      if (!p.flags.empty()) in.flags = p.flags;
      in.build_tree = build_tree;
      accepted += jyr_regular_expression::LiteralParser::parse(in).ok();
    }
    benchmark::DoNotOptimize(accepted);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus_bytes()));
}

void BM_ValidateCorpusTree(benchmark::State& state) { validate_corpus(state, true); }
void BM_ValidateCorpusCheckOnly(benchmark::State& state) { validate_corpus(state, false); }

// Runs the engine's compiler over the same patterns. Turning the flags text into a byte happens
// inside the loop and is timed with it.
void BM_CompileCorpusPeer(benchmark::State& state) {
  for (auto _ : state) {
    size_t accepted = 0;
    for (const auto& p : corpus()) {
      accepted += kallix::Regex::from_code_points(p.text, kallix::testing::flag_byte(p.flags)).ok();
    }
    benchmark::DoNotOptimize(accepted);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus_bytes()));
}

BENCHMARK(BM_ValidateCorpusTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValidateCorpusCheckOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileCorpusPeer)->Unit(benchmark::kMillisecond);

// Binary mode keeps the bytes, and so the offsets and sizes, exactly as on disk. A file that
// cannot be opened gives an empty string.
std::string read(const char* name) {
  std::ifstream in(std::string(ZW_SOURCE_DIR "/testdata/jyr/") + name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Collects the literals of a parsed library: pattern, flags text and their offsets.
struct Literal {
  std::string_view pattern;
  std::string_view flags;
  // Offset of the literal's opening slash in the source text.
  uint32_t start;
};
struct Collector : jyr_ast::Visit<Collector> {
  // Not owned; it has to be set before the walk starts, as enter_node writes through it unchecked.
  std::vector<Literal>* out;
  void enter_node(jyr_ast::AstKind kind, const jyr_ast::NodeHead& node) {
    if (kind != jyr_ast::AstKind::RegExpLiteral) return;
    const auto& literal = static_cast<const jyr_ast::RegExpLiteral&>(node);
    const std::string_view raw = literal.raw;
    // Searches from the end because a pattern may contain slashes while flags cannot. For
    // /a[/]b/gi the last slash is at 6, giving the pattern a[/]b (5 characters from index 1) and
    // the flags gi.
    const size_t close = raw.rfind('/');
    out->push_back({raw.substr(1, close - 1), raw.substr(close + 1), literal.span.start});
  }
};

// An untimed parse first collects the literals. Each iteration then parses the library again and
// validates the collected literals alone, with clock readings between the two phases to give their
// ratio.
void parse_library(benchmark::State& state, const char* name, bool module) {
  const std::string text = read(name);
  const auto type = module ? jyr_span::SourceType::module() : jyr_span::SourceType::script();
  // Filled inside the block below but read after its allocator and tree are gone, so the views
  // must refer to text and not to arena memory.
  std::vector<Literal> literals;
  {
    jyr_allocator::Allocator alloc;
    auto r = jyr_parser::parse(alloc, text, type);
    if (!r.errors.empty() || !r.program) {
      state.SkipWithError("the library did not parse");
      return;
    }
    Collector c;
    c.out = &literals;
    c.walk_program(*r.program);
  }
  double parse_seconds = 0, validate_seconds = 0;
  using clock = std::chrono::steady_clock;
  for (auto _ : state) {
    // Taken before the allocator is made, so its setup counts as parsing. Its release comes after
    // t2 and falls into neither phase, though the benchmark's own time includes it.
    const auto t0 = clock::now();
    jyr_allocator::Allocator alloc;
    auto r = jyr_parser::parse(alloc, text, type);
    benchmark::DoNotOptimize(r.program);
    const auto t1 = clock::now();
    size_t ok = 0;
    for (const Literal& l : literals) {
      jyr_regular_expression::Input in;
      in.pattern = l.pattern;
      in.flags = l.flags;
      // The pattern begins one byte after the opening slash: a literal at 100 has its pattern at
      // 101.
      in.pattern_span_offset = l.start + 1;
      in.build_tree = false;
      ok += jyr_regular_expression::LiteralParser::parse(in).ok();
    }
    benchmark::DoNotOptimize(ok);
    const auto t2 = clock::now();
    parse_seconds += std::chrono::duration<double>(t1 - t0).count();
    validate_seconds += std::chrono::duration<double>(t2 - t1).count();
  }
  // The benchmark times the whole loop body, so this rate covers parsing plus the separate
  // validation and is lower than that of parsing alone.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["literals"] = static_cast<double>(literals.size());
  // With 2.0 s of parsing and 0.08 s of validation this reports 4. The guard avoids dividing by
  // zero when no iteration ran.
  state.counters["validation_%_of_parse"] = parse_seconds > 0 ? 100.0 * validate_seconds / parse_seconds : 0;
}

void BM_ParseJquery(benchmark::State& state) { parse_library(state, "jquery-3.7.1.js", false); }
void BM_ParseLodash(benchmark::State& state) { parse_library(state, "lodash-4.17.21.js", false); }
// The one library here parsed as a module; the other two are parsed as scripts.
void BM_ParseUnderscore(benchmark::State& state) { parse_library(state, "underscore-1.13.6-esm.mjs", true); }
BENCHMARK(BM_ParseJquery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseLodash)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseUnderscore)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
