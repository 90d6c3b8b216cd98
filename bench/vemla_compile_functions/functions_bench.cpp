// Compiling function-heavy code: lodash and jQuery wrapped in a function that is never called
// (so the peers only compile them), side by side with duktape's duk_pcompile_lstring and mujs's
// js_ploadstring; and a generated file made of classes, generators and destructuring, whose rate
// is compared with lodash's. Rates are source bytes per second. Nested functions are compiled
// eagerly by every engine here, so each row covers every function body of its text.
//
// Every row also gives tokens per second, since bytes per second also counts how much of a text
// is comments and layout: lodash's is about three fifths doc comments and the generated file is
// written the same way, with no more comment than lodash holds.
//
// Every engine is timed alike: the state that receives the compiled code (vemla's heap and
// executable store, a duktape heap, a mujs state) is made before the timer runs and released
// after it stops, so a row times the compile of the text and nothing else. The rows run 5 times
// by default, their repetitions interleaved in a random order so that a change in the machine's
// load falls on every engine alike, and the median is the figure to read; flags given on the
// command line override these defaults.
//
// The jQuery rows named fresh_memory first hand every free page of the process back to the
// system (while the timer is stopped), so each compile takes its memory from the system again
// and pays a page fault for every page it touches, as a widget's first compile in a process
// does; the other rows reuse the memory that the previous iteration freed.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../vemla_compile/interleaved_defaults.h"
#include "vemla-safe/jyr/jyr_allocator/allocator.h"
#include "vemla-safe/jyr/jyr_parser/tokenize.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/compile_source.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

#ifdef ZW_HAVE_DUKTAPE
#include <duktape.h>
#endif
#ifdef ZW_HAVE_MUJS
#include <mujs.h>
#endif

namespace {

std::string wrapped_file(const char* relative) {
  std::ifstream in(std::string(ZW_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return "function uncalled() {\n" + s.str() + "\n}\n";
}

const std::string& lodash() {
  static const std::string text = wrapped_file("testdata/jyr/lodash-4.17.21.js");
  return text;
}
const std::string& jquery() {
  static const std::string text = wrapped_file("testdata/jyr/jquery-3.7.1.js");
  return text;
}

// Classes with private names, fields, accessors and static blocks, generators and async
// functions, destructuring parameters, declarations and assignments, written with lodash's
// layout and doc comments (tools/gen/compile_classes/generate.py writes it).
const std::string& heavy() {
  static const std::string text = wrapped_file("testdata/jyr/classes-generators-destructuring.js");
  return text;
}

// The tokens of `text` (Eof not counted), read once per text outside the timed loops.
int64_t token_count(const std::string& text) {
  static std::map<const std::string*, int64_t> counted;
  if (auto it = counted.find(&text); it != counted.end()) return it->second;
  jyr_allocator::Allocator alloc;
  jyr_parser::TokenReader reader(alloc, text, jyr_span::SourceType::script(), nullptr, jyr_parser::Retention::Forget);
  int64_t n = 0;
  while (reader.next().kind != jyr_syntax::Kind::Eof) ++n;
  counted.emplace(&text, n);
  return n;
}

// Whether an iteration starts by handing the process's free memory back to the system.
enum class Memory { Reused, Fresh };

// Run while the timer is stopped, before the engine state of an iteration is made.
void prepare_memory(Memory memory) {
  if (memory == Memory::Fresh) malloc_trim(0);
}

// Bytes and tokens per second of a row that handled `text` once per iteration.
void set_rates(benchmark::State& state, const std::string& text) {
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.counters["tokens_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations() * token_count(text)), benchmark::Counter::kIsRate);
}

void vemla_compile(benchmark::State& state, const std::string& text, Memory memory = Memory::Reused) {
  for (auto _ : state) {
    state.PauseTiming();
    prepare_memory(memory);
    auto heap = std::make_unique<vemla::Heap>();
    auto store = std::make_unique<vemla::bytecode::ExecutableStore>();
    state.ResumeTiming();
    bool ok = true;
    {
      auto r = vemla::bytecode::compile_source(*heap, *store, text, {});
      benchmark::DoNotOptimize(store->size());
      state.PauseTiming();
      if (!r) {
        state.SkipWithError(r.error().message.c_str());
        ok = false;
      }
    }
    store.reset();
    heap.reset();
    state.ResumeTiming();
    if (!ok) break;
  }
  set_rates(state, text);
}

void BM_vemla_lodash(benchmark::State& state) { vemla_compile(state, lodash()); }
void BM_vemla_jquery(benchmark::State& state) { vemla_compile(state, jquery()); }
void BM_vemla_classes_generators_destructuring(benchmark::State& state) { vemla_compile(state, heavy()); }
BENCHMARK(BM_vemla_lodash)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_vemla_jquery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_vemla_classes_generators_destructuring)->Unit(benchmark::kMillisecond);
void BM_vemla_jquery_fresh_memory(benchmark::State& state) { vemla_compile(state, jquery(), Memory::Fresh); }
BENCHMARK(BM_vemla_jquery_fresh_memory)->Unit(benchmark::kMillisecond);

#ifdef ZW_HAVE_DUKTAPE
void duktape_compile(benchmark::State& state, const std::string& text, Memory memory = Memory::Reused) {
  for (auto _ : state) {
    state.PauseTiming();
    prepare_memory(memory);
    duk_context* ctx = duk_create_heap_default();
    state.ResumeTiming();
    const bool failed = duk_pcompile_lstring(ctx, 0, text.data(), text.size()) != 0;
    state.PauseTiming();
    if (failed) {
      std::string e = std::string("duktape: ") + duk_safe_to_string(ctx, -1);
      state.SkipWithError(e.c_str());
    }
    duk_destroy_heap(ctx);
    state.ResumeTiming();
    if (failed) break;
  }
  set_rates(state, text);
}
void BM_duktape_lodash(benchmark::State& state) { duktape_compile(state, lodash()); }
void BM_duktape_jquery(benchmark::State& state) { duktape_compile(state, jquery()); }
BENCHMARK(BM_duktape_lodash)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_duktape_jquery)->Unit(benchmark::kMillisecond);
void BM_duktape_jquery_fresh_memory(benchmark::State& state) { duktape_compile(state, jquery(), Memory::Fresh); }
BENCHMARK(BM_duktape_jquery_fresh_memory)->Unit(benchmark::kMillisecond);
#endif

#ifdef ZW_HAVE_MUJS
void mujs_load(benchmark::State& state, const std::string& text, Memory memory = Memory::Reused) {
  for (auto _ : state) {
    state.PauseTiming();
    prepare_memory(memory);
    js_State* J = js_newstate(nullptr, nullptr, 0);
    state.ResumeTiming();
    const bool failed = js_ploadstring(J, "[bench]", text.c_str()) != 0;
    state.PauseTiming();
    if (failed) {
      std::string e = std::string("mujs: ") + js_trystring(J, -1, "load failed");
      state.SkipWithError(e.c_str());
    }
    js_freestate(J);
    state.ResumeTiming();
    if (failed) break;
  }
  set_rates(state, text);
}
void BM_mujs_lodash(benchmark::State& state) { mujs_load(state, lodash()); }
void BM_mujs_jquery(benchmark::State& state) { mujs_load(state, jquery()); }
BENCHMARK(BM_mujs_lodash)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_mujs_jquery)->Unit(benchmark::kMillisecond);
void BM_mujs_jquery_fresh_memory(benchmark::State& state) { mujs_load(state, jquery(), Memory::Fresh); }
BENCHMARK(BM_mujs_jquery_fresh_memory)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

int main(int argc, char** argv) {
  return zw_bench::run_interleaved(argc, argv);
}
