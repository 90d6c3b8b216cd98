// Compiling 4 MB of generated function-free script, as 256 scripts of 16 KB each wrapped in
// `if (false) {...}` (mujs cannot hold more than 65,535 instructions in one function and duktape
// runs out of constant slots, so one 4 MB script is beyond both peers): parse, analysis and
// compilation together beside duktape's duk_pcompile_lstring and mujs's js_ploadstring (each
// turns the text into its bytecode without running it), and the compile step alone. Rates are
// source bytes per second.
//
// Every engine is timed alike: the texts are made before any row runs, and the state that
// receives the compiled code (vemla's heap and executable store, a duktape heap, a mujs state)
// is made before the timer runs and released after it stops, so a row times the compiles of the
// texts and nothing else. The rows run 5 times by default, their repetitions interleaved in a
// random order so that a change in the machine's load falls on every engine alike, and the
// median is the figure to read; flags given on the command line override these defaults. The
// vemla rows count the compiled records and their bytes, with the statement positions' share.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "interleaved_defaults.h"
#include "vemla-safe/jyr/jyr_allocator/allocator.h"
#include "vemla-safe/jyr/jyr_parser/parser.h"
#include "vemla-safe/jyr/jyr_semantic/builder.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/compile_source.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

#ifdef ZW_HAVE_DUKTAPE
#include <duktape.h>
#endif
#ifdef ZW_HAVE_MUJS
#include <mujs.h>
#endif

namespace {

// Statements of the kinds widget code is made of, with names, strings and numbers from small
// pools (so the tables stay within their limits), until the text reaches `bytes`.
std::string generated_script(size_t bytes, unsigned seed) {
  std::string s = "if (false) {\n";
  for (unsigned i = seed; s.size() < bytes; ++i) {
    const std::string n = std::to_string(i % 997), m = std::to_string(i % 89), k = std::to_string(i % 13);
    s += "x" + n + " = a" + m + ".b + c[" + k + "] * " + n + ";\n";
    s += "if (x" + n + " > " + m + " && !done) { y = f(x" + n + ", \"s" + n + "\"); } else { z += x" + n + " - 1; }\n";
    s += "for (var j = 0; j < " + k + "; j++) { t = t + j * w.h(j, " + m + "); }\n";
    s += "switch (k" + k + ") { case 1: u = 1; break; case 2: u = \"two\"; break; default: u = o.p.q; }\n";
    s += "while (w < " + k + ") { w++; if (typeof w === \"string\") break; }\n";
    s += "label" + k + ": do { v = v ? v.next : null; continue label" + k + "; } while (v !== null);\n";
  }
  s += "}\n";
  return s;
}

constexpr unsigned kScripts = 256;
constexpr size_t kScriptBytes = 16u << 10;

const std::vector<std::string>& scripts() {
  static const std::vector<std::string> all = [] {
    std::vector<std::string> v;
    for (unsigned i = 0; i < kScripts; ++i) v.push_back(generated_script(kScriptBytes, i * 1000));
    return v;
  }();
  return all;
}

int64_t total_bytes() {
  int64_t n = 0;
  for (const std::string& s : scripts()) n += static_cast<int64_t>(s.size());
  return n;
}

// A fresh heap and executable store for each iteration, made and released while the timer is
// stopped; `compile` runs with the timer on and answers false after a failure it reported.
template <typename Compile>
void vemla_iterations(benchmark::State& state, Compile&& compile) {
  for (auto _ : state) {
    state.PauseTiming();
    auto heap = std::make_unique<vemla::Heap>();
    auto store = std::make_unique<vemla::bytecode::ExecutableStore>();
    state.ResumeTiming();
    const bool ok = compile(*heap, *store);
    benchmark::DoNotOptimize(store->size());
    state.PauseTiming();
    // What the compiled code holds: its records' bytes, and of them the statement positions'.
    size_t records = 0, record_bytes = 0, position_bytes = 0;
    for (uint32_t i = 0; i < store->size(); ++i) {
      if (!store->is_live_index(i)) continue;
      const vemla::bytecode::ExecutableHeapData& r = store->get(vemla::bytecode::Executable::from_id(i + 1));
      ++records;
      record_bytes += r.byte_size();
      position_bytes += r.source_positions.size();
    }
    state.counters["records"] = static_cast<double>(records);
    state.counters["record_bytes"] = static_cast<double>(record_bytes);
    state.counters["position_bytes"] = static_cast<double>(position_bytes);
    store.reset();
    heap.reset();
    state.ResumeTiming();
    if (!ok) break;
  }
  state.SetBytesProcessed(state.iterations() * total_bytes());
}

void BM_vemla_parse_analyse_compile(benchmark::State& state) {
  const std::vector<std::string>& all = scripts();
  vemla_iterations(state, [&](vemla::Heap& heap, vemla::bytecode::ExecutableStore& store) {
    for (const std::string& src : all) {
      auto r = vemla::bytecode::compile_source(heap, store, src, {});
      if (!r) {
        state.SkipWithError(r.error().message.c_str());
        return false;
      }
    }
    return true;
  });
}
BENCHMARK(BM_vemla_parse_analyse_compile)->Unit(benchmark::kMillisecond);

void BM_vemla_compile_alone(benchmark::State& state) {
  struct Analysed {
    jyr_allocator::Allocator alloc;
    jyr_parser::ParseResult parsed;
    jyr_semantic::SemanticBuildResult result;
  };
  std::vector<std::unique_ptr<Analysed>> all;
  for (const std::string& src : scripts()) {
    auto a = std::make_unique<Analysed>();
    a->parsed = jyr_parser::parse(a->alloc, src, jyr_span::SourceType::script());
    jyr_semantic::SemanticBuilder builder;
    a->result = std::move(builder).build(*a->parsed.program);
    all.push_back(std::move(a));
  }
  vemla_iterations(state, [&](vemla::Heap& heap, vemla::bytecode::ExecutableStore& store) {
    for (const auto& a : all) {
      auto r = vemla::bytecode::compile_analysed(heap, store, *a->parsed.program, a->result.semantic.scoping,
                                                 a->result.semantic.nodes, {});
      if (!r) {
        state.SkipWithError(r.error().message.c_str());
        return false;
      }
    }
    return true;
  });
}
BENCHMARK(BM_vemla_compile_alone)->Unit(benchmark::kMillisecond);

#ifdef ZW_HAVE_DUKTAPE
void BM_duktape_compile(benchmark::State& state) {
  const std::vector<std::string>& all = scripts();
  for (auto _ : state) {
    state.PauseTiming();
    duk_context* ctx = duk_create_heap_default();
    state.ResumeTiming();
    bool ok = true;
    for (const std::string& src : all) {
      if (duk_pcompile_lstring(ctx, 0, src.data(), src.size()) != 0) {
        std::string e = std::string("duktape: ") + duk_safe_to_string(ctx, -1);
        state.SkipWithError(e.c_str());
        ok = false;
        break;
      }
      duk_pop(ctx);
    }
    state.PauseTiming();
    duk_destroy_heap(ctx);
    state.ResumeTiming();
    if (!ok) break;
  }
  state.SetBytesProcessed(state.iterations() * total_bytes());
}
BENCHMARK(BM_duktape_compile)->Unit(benchmark::kMillisecond);
#endif

#ifdef ZW_HAVE_MUJS
void BM_mujs_load(benchmark::State& state) {
  const std::vector<std::string>& all = scripts();
  for (auto _ : state) {
    state.PauseTiming();
    js_State* J = js_newstate(nullptr, nullptr, 0);
    state.ResumeTiming();
    bool ok = true;
    for (const std::string& src : all) {
      if (js_ploadstring(J, "[generated]", src.c_str()) != 0) {
        std::string e = std::string("mujs: ") + js_trystring(J, -1, "load failed");
        state.SkipWithError(e.c_str());
        ok = false;
        break;
      }
      js_pop(J, 1);
    }
    state.PauseTiming();
    js_freestate(J);
    state.ResumeTiming();
    if (!ok) break;
  }
  state.SetBytesProcessed(state.iterations() * total_bytes());
}
BENCHMARK(BM_mujs_load)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

int main(int argc, char** argv) {
  scripts();
  return zw_bench::run_interleaved(argc, argv);
}
