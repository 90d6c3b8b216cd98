// Script benchmarks through the whole pipeline: a loop of 10^5 direct evals of "a+1", and a cold
// run of lodash (parse, analyse, compile, run in a fresh realm). Peers: duktape in-process
// (ZW_HAVE_DUKTAPE) and node --jitless as a process timing the same text with its own clock
// (its start-up excluded). Compare the rows' times; the target is at least 2x faster than duk
// and within 2x of node --jitless.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script.h"

#ifdef ZW_HAVE_DUKTAPE
#include <duktape.h>
#endif

namespace {

const std::string kEvalLoop = "var a = 1; for (var i = 0; i < 100000; i++) eval('a+1');";

std::string lodash() {
  std::ifstream in(ZW_SOURCE_DIR "/testdata/jyr/lodash-4.17.21.js", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One fresh agent and realm per run: a cold start of the text.
bool vemla_run(const std::string& source) {
  vemla::HostHooks hooks;
  vemla::GcAgent gc_agent(vemla::AgentOptions{}, hooks);
  vemla::Agent& agent = gc_agent.agent();
  bool ok = false;
  try {
    const vemla::RealmRoot root = vemla::realm::create_default_realm(gc_agent);
    agent.enter_from_host(zw::StackBudget::current());
    agent.push_execution_context(vemla::ExecutionContext::realm_only(gc_agent.get_realm_by_root(root)));
    {
      vemla::GcScope gc = agent.heap().gc_scope();
      ok = static_cast<bool>(vemla::script::run_script(agent, gc, source));
    }
    agent.pop_execution_context();
  } catch (const vemla::EngineFault&) {
  }
  hooks.drop_queued_jobs();
  return ok;
}

void vemla_case(benchmark::State& state, const std::string& source) {
  for (auto _ : state)
    if (!vemla_run(source)) state.SkipWithError("the script did not complete");
}

#ifdef ZW_HAVE_DUKTAPE
void duktape_case(benchmark::State& state, const std::string& source) {
  for (auto _ : state) {
    duk_context* ctx = duk_create_heap_default();
    if (duk_peval_lstring(ctx, source.data(), source.size()) != 0) state.SkipWithError("duktape failed");
    duk_destroy_heap(ctx);
  }
}
#endif

// node --jitless runs the text under its own clock and prints the nanoseconds.
void node_case(benchmark::State& state, const std::string& source) {
  const std::string path = "/tmp/vemla_script_bench_node.js";
  {
    std::ofstream out(path, std::ios::binary);
    out << "const t0 = process.hrtime.bigint(); (0, eval)(require('fs').readFileSync(" << "'" << path
        << ".src', 'utf8')); console.log(String(process.hrtime.bigint() - t0));\n";
    std::ofstream src(path + ".src", std::ios::binary);
    src << source;
  }
  for (auto _ : state) {
    FILE* p = popen(("node --jitless " + path + " 2>/dev/null").c_str(), "r");
    double ns = 0;
    if (!p || std::fscanf(p, "%lf", &ns) != 1) {
      if (p) pclose(p);
      state.SkipWithError("node --jitless is not available");
      break;
    }
    pclose(p);
    state.SetIterationTime(ns / 1e9);
  }
}

const std::string& lodash_text() {
  static const std::string text = lodash();
  return text;
}

}  // namespace

BENCHMARK_CAPTURE(vemla_case, eval_a_plus_1_1e5, kEvalLoop)->Unit(benchmark::kMillisecond);
#ifdef ZW_HAVE_DUKTAPE
BENCHMARK_CAPTURE(duktape_case, eval_a_plus_1_1e5, kEvalLoop)->Unit(benchmark::kMillisecond);
#endif
BENCHMARK_CAPTURE(node_case, eval_a_plus_1_1e5, kEvalLoop)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(vemla_case, lodash_cold, lodash_text())->Unit(benchmark::kMillisecond);
#ifdef ZW_HAVE_DUKTAPE
BENCHMARK_CAPTURE(duktape_case, lodash_cold, lodash_text())->Unit(benchmark::kMillisecond);
#endif
BENCHMARK_CAPTURE(node_case, lodash_cold, lodash_text())->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
