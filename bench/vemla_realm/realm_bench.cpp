// Making a usable realm (intrinsics, global object, default globals) beside duktape's
// duk_create_heap_default, in time and in bytes per realm; and reading a variable three scopes
// out through its binding site beside full identifier resolution.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/execution/environments/declarative_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/resolution.h"

#ifdef ZW_HAVE_DUKTAPE
#include <duktape.h>
#endif

namespace {

// On a shared, loaded machine the mean of a run says more about the neighbours than about the
// code: with --benchmark_repetitions, the fastest repetition ("_min") is the figure to compare.
double fastest(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); }

void BM_vemla_create_default_realm(benchmark::State& state) {
  uint64_t bytes = 0;
  for (auto _ : state) {
    vemla::HostHooks hooks;
    vemla::GcAgent gc_agent(vemla::AgentOptions{}, hooks);
    uint64_t before = gc_agent.agent().heap().heap_bytes();
    vemla::RealmRoot root = vemla::realm::create_default_realm(gc_agent);
    benchmark::DoNotOptimize(root);
    bytes = gc_agent.agent().heap().heap_bytes() - before;
  }
  state.counters["bytes_per_realm"] = static_cast<double>(bytes);
}
BENCHMARK(BM_vemla_create_default_realm)->ComputeStatistics("min", fastest);

// A default realm and a chain of four declarative records under its global environment, each
// with a few bindings; the running code's LexicalEnvironment is the innermost, and `x` lives three
// records out.
struct ScopeChain {
  vemla::HostHooks hooks;
  vemla::GcAgent gc_agent{vemla::AgentOptions{}, hooks};
  vemla::Agent& agent = gc_agent.agent();
  vemla::Value x = *vemla::Value::try_from_str("x");
  ScopeChain() {
    vemla::Realm realm = gc_agent.get_realm_by_root(vemla::realm::create_default_realm(gc_agent));
    vemla::Environment env = vemla::realm::global_environment(agent.heap(), realm);
    const char* names[4][3] = {{"x", "a0", "b0"}, {"a1", "b1", "c1"}, {"a2", "b2", "c2"}, {"a3", "b3", "c3"}};
    for (auto& scope : names) {
      vemla::DeclarativeEnvironment d = agent.environments().new_declarative_environment(env);
      for (const char* n : scope) {
        vemla::Value name = *vemla::Value::try_from_str(n);
        vemla::declarative_environment::create_mutable_binding(agent, d, name, false);
        vemla::declarative_environment::initialize_binding(agent, d, name, vemla::Value::integer(1));
      }
      env = d;
    }
    vemla::ExecutionContext c;
    c.realm = realm;
    c.ecmascript_code = vemla::ECMAScriptCodeEvaluationState{env, env, {}, {}, false};
    agent.push_execution_context(c);
  }
};

void BM_vemla_depth3_site_hit(benchmark::State& state) {
  ScopeChain chain;
  vemla::GcScope gc = chain.agent.heap().gc_scope();
  auto r = vemla::resolution::resolve_binding(chain.agent, gc, chain.agent.current_lexical_environment(), chain.x, {}, false);
  const vemla::resolution::BindingSite site = vemla::resolution::lookup_binding_site(chain.agent, *r, true);
  if (!site.is_depth() || site.depth() != 3) state.SkipWithError("no depth-3 site");
  const uint64_t key = vemla::binding_key(chain.x);
  for (auto _ : state) benchmark::DoNotOptimize(vemla::resolution::cached_binding_value(chain.agent, site, key));
}
BENCHMARK(BM_vemla_depth3_site_hit)->ComputeStatistics("min", fastest);

void BM_vemla_depth3_full_resolution(benchmark::State& state) {
  ScopeChain chain;
  vemla::GcScope gc = chain.agent.heap().gc_scope();
  for (auto _ : state) {
    auto r = vemla::resolution::resolve_binding(chain.agent, gc, chain.agent.current_lexical_environment(), chain.x, {}, false);
    benchmark::DoNotOptimize(vemla::declarative_environment::get_binding_value(chain.agent, r->base.as_declarative(), chain.x));
  }
}
BENCHMARK(BM_vemla_depth3_full_resolution)->ComputeStatistics("min", fastest);

#ifdef ZW_HAVE_DUKTAPE
// Counts the live bytes of one duktape heap (a size header in front of each block).
struct Counted {
  uint64_t live = 0;
};
void* counted_alloc(void* udata, duk_size_t size) {
  auto* c = static_cast<Counted*>(udata);
  auto* p = static_cast<duk_size_t*>(std::malloc(size + sizeof(duk_size_t)));
  if (!p) return nullptr;
  *p = size;
  c->live += size;
  return p + 1;
}
void counted_free(void* udata, void* ptr) {
  if (!ptr) return;
  auto* p = static_cast<duk_size_t*>(ptr) - 1;
  static_cast<Counted*>(udata)->live -= *p;
  std::free(p);
}
void* counted_realloc(void* udata, void* ptr, duk_size_t size) {
  if (!ptr) return counted_alloc(udata, size);
  if (size == 0) {
    counted_free(udata, ptr);
    return nullptr;
  }
  auto* p = static_cast<duk_size_t*>(ptr) - 1;
  duk_size_t old = *p;
  auto* q = static_cast<duk_size_t*>(std::realloc(p, size + sizeof(duk_size_t)));
  if (!q) return nullptr;
  *q = size;
  auto* c = static_cast<Counted*>(udata);
  c->live = c->live - old + size;
  return q + 1;
}

void BM_duktape_create_heap_default(benchmark::State& state) {
  for (auto _ : state) {
    duk_context* ctx = duk_create_heap_default();
    benchmark::DoNotOptimize(ctx);
    duk_destroy_heap(ctx);
  }
  Counted c;
  duk_context* ctx = duk_create_heap(counted_alloc, counted_realloc, counted_free, &c, nullptr);
  state.counters["bytes_per_realm"] = static_cast<double>(c.live);
  duk_destroy_heap(ctx);
}
BENCHMARK(BM_duktape_create_heap_default)->ComputeStatistics("min", fastest);
#endif

}  // namespace
BENCHMARK_MAIN();
