// The cold-start path of a trusted bundle: lodash parsed and compiled (ParseScript: pre-scan,
// parse, analysis, compile) against its snapshot instantiated (no parse), each into a fresh agent
// and realm whose making is not timed. The goal: instantiation at least 10x faster than parsing
// and compiling. Peer (ZW_HAVE_DUKTAPE): duktape compiling the same text, and loading its dumped
// bytecode (duk_load_function), also into a fresh heap each time; the goal: instantiation takes
// at most duktape's load time. Compare the rows' times.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/stack_thread.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/compiled_script.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script.h"

#ifdef ZW_HAVE_DUKTAPE
#include <duktape.h>
#endif

namespace {

using namespace vemla;

const std::string& lodash() {
  static const std::string text = [] {
    std::ifstream in(ZW_SOURCE_DIR "/testdata/jyr/lodash-4.17.21.js", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }();
  return text;
}

// A fresh agent with a default realm.
struct Fresh {
  HostHooks hooks;
  GcAgent gc_agent{AgentOptions{true, false}, hooks};
  Realm realm;
  Fresh() { realm = gc_agent.get_realm_by_root(realm::create_default_realm(gc_agent)); }
  Agent& agent() { return gc_agent.agent(); }
};

const scripts::CompiledScript& lodash_snapshot() {
  static const scripts::CompiledScript snapshot = [] {
    std::optional<scripts::CompiledScript> out;
    zw::run_on_stack(8u << 20, [&] {
      Fresh f;
      auto s = script::parse_script(f.agent(), String::from_str(f.agent().heap(), lodash()), f.realm);
      out = std::move(*scripts::CompiledScript::export_script(f.agent(), *s));
    });
    return std::move(*out);
  }();
  return snapshot;
}

void BM_ParseAndCompileLodash(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto f = std::make_unique<Fresh>();
    const String text = String::from_str(f->agent().heap(), lodash());
    state.ResumeTiming();
    auto s = script::parse_script(f->agent(), text, f->realm);
    benchmark::DoNotOptimize(s);
    state.PauseTiming();
    if (!s) state.SkipWithError("lodash did not parse");
    f.reset();
    state.ResumeTiming();
  }
}

void BM_InstantiateLodash(benchmark::State& state) {
  const scripts::CompiledScript& snapshot = lodash_snapshot();
  for (auto _ : state) {
    state.PauseTiming();
    auto f = std::make_unique<Fresh>();
    state.ResumeTiming();
    benchmark::DoNotOptimize(snapshot.instantiate(f->agent(), f->realm));
    state.PauseTiming();
    f.reset();
    state.ResumeTiming();
  }
  state.counters["snapshot_bytes"] = static_cast<double>(snapshot.byte_size());
}

BENCHMARK(BM_ParseAndCompileLodash)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InstantiateLodash)->Unit(benchmark::kMillisecond);

#ifdef ZW_HAVE_DUKTAPE
void BM_DuktapeCompileLodash(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    duk_context* ctx = duk_create_heap_default();
    state.ResumeTiming();
    duk_push_lstring(ctx, lodash().data(), lodash().size());
    duk_push_string(ctx, "lodash.js");
    if (duk_pcompile(ctx, 0) != 0) state.SkipWithError("duktape did not compile lodash");
    state.PauseTiming();
    duk_destroy_heap(ctx);
    state.ResumeTiming();
  }
}

// duktape's bytecode dump of lodash, made once.
const std::vector<char>& duktape_dump() {
  static const std::vector<char> bytes = [] {
    duk_context* ctx = duk_create_heap_default();
    duk_push_lstring(ctx, lodash().data(), lodash().size());
    duk_push_string(ctx, "lodash.js");
    std::vector<char> out;
    if (duk_pcompile(ctx, 0) == 0) {
      duk_dump_function(ctx);
      duk_size_t n = 0;
      const char* p = static_cast<const char*>(duk_get_buffer(ctx, -1, &n));
      out.assign(p, p + n);
    }
    duk_destroy_heap(ctx);
    return out;
  }();
  return bytes;
}

void BM_DuktapeLoadLodash(benchmark::State& state) {
  const std::vector<char>& dump = duktape_dump();
  if (dump.empty()) {
    state.SkipWithError("duktape did not dump lodash");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    duk_context* ctx = duk_create_heap_default();
    state.ResumeTiming();
    void* buf = duk_push_fixed_buffer(ctx, dump.size());
    std::memcpy(buf, dump.data(), dump.size());
    duk_load_function(ctx);
    benchmark::DoNotOptimize(duk_get_top(ctx));
    state.PauseTiming();
    duk_destroy_heap(ctx);
    state.ResumeTiming();
  }
  state.counters["dump_bytes"] = static_cast<double>(dump.size());
}

BENCHMARK(BM_DuktapeCompileLodash)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DuktapeLoadLodash)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

// The engine runs on a thread with the widget contexts' stack.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bool ok = zw::run_on_stack(64u << 20, [] { benchmark::RunSpecifiedBenchmarks(); });
  benchmark::Shutdown();
  return ok ? 0 : 1;
}
