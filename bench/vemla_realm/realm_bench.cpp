// Making a usable realm (intrinsics, global object, default globals) beside duktape's
// duk_create_heap_default, in time and in bytes per realm.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"

#ifdef ZW_HAVE_DUKTAPE
#include <duktape.h>
#endif

namespace {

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
BENCHMARK(BM_vemla_create_default_realm);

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
BENCHMARK(BM_duktape_create_heap_default);
#endif

}  // namespace
BENCHMARK_MAIN();
