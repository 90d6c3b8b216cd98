// The object kinds side by side with two embeddable engines' C APIs (duktape, mujs): a cached
// property read on an ordinary object and on a Map's backing object, a function's "length",
// array index reads and writes, 10^6 pushes, and Map reads after a collection forced a rehash.
// Ratios are read off the same run: our time per operation against each peer's.

#include <benchmark/benchmark.h>

#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/builtins/array/array.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/map/map.h"
#include "vemla-safe/vemla_vm/ecmascript/types/function/function.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/cache_fast_paths.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_slots.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/test_realm.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

#if ZW_HAVE_DUKTAPE
#include <duktape.h>
#endif
#if ZW_HAVE_MUJS
#include <mujs.h>
#endif

namespace vemla {
namespace {

// Gives a benchmark its own agent with the test realm entered. Members initialise in declaration
// order and each initialiser uses the member before it: the agent takes the hooks, and entering
// the realm takes the agent. Reordering them would use a member before its construction.
struct Engine {
  HostHooks hooks;
  Agent agent{AgentOptions{}, hooks};
  Intrinsics intrinsics = testing_realm::enter_test_realm(agent);
  Heap& heap() { return agent.heap(); }
};

// Has to stay a power of two, because the index loops wrap with a mask: at i = 1023, (1023 + 1) &
// 1023 gives 0.
constexpr int kArrayLength = 1024;

// The interpreter's read of a named property: the key's lookup cache first (filled by one
// general lookup), the general [[Get]] on a miss.
Value cached_get(Engine& e, Object o, PropertyKey k, PropertyLookupCache cache) {
  // An empty word means the cache could not answer, so an engaged value is returned at once and
  // anything else falls through to the full lookup with the object itself as receiver.
  Value v = cache_fast_paths::find_value_word_of(e.heap(), o.value(), cache);
  if (v.is_some()) return v;
  return try_get(e.agent, o, k, o.value())->value;
}

// An object with "value" after four other keys, read through the cache.
void cached_get_bench(benchmark::State& state, Engine& e, Object o) {
  PropertyKey k = PropertyKey::from_str(e.heap(), "value");
  for (const char* other : {"a", "b", "c", "d"}) {
    (void)try_define_own_property(e.agent, o, PropertyKey::from_str(e.heap(), other), PropertyDescriptor::data(Value::integer(1)));
  }
  (void)try_define_own_property(e.agent, o, k, PropertyDescriptor::data(Value::integer(7)));
  // The cache belongs to the key, not to the object, and is made once the properties are in place.
  PropertyLookupCache cache = PropertyLookupCache::get_or_create(e.heap(), k);
  // The cache is filled through the ordinary object that holds the properties: the object itself
  // when it is ordinary, otherwise its backing object. The dereference relies on a backing object
  // existing, so the defines above must come first.
  OrdinaryObject holder = o.kind() == ValueTag::Object ? OrdinaryObject::from_id(o.id()) : *get_backing_object(e.heap(), o);
  (void)ordinary::get(e.heap(), holder, k, cache);
  // Checked once before timing, so a row that reads something other than the stored 7 reports an
  // error instead of a time.
  if (cached_get(e, o, k, cache) != Value::integer(7)) state.SkipWithError("wrong value");
  for (auto _ : state) benchmark::DoNotOptimize(cached_get(e, o, k, cache));
}

void Ours_GetOrdinary(benchmark::State& state) {
  Engine e;
  auto o = ordinary::create_object(e.heap(), e.intrinsics.object_prototype(), {});
  cached_get_bench(state, e, Object::ordinary(*o));
}

// Runs the same body as the ordinary row, so the difference between the two rows is the cost of
// reaching the backing object.
void Ours_GetMapBacking(benchmark::State& state) {
  Engine e;
  cached_get_bench(state, e, Object::make(ValueTag::Map, map::create(e.heap()).id()));
}

void Ours_FunctionLength(benchmark::State& state) {
  Engine e;
  Object f = Object::make(ValueTag::BuiltinFunction,
                          builtin_function::create(e.agent, testing_realm::kPlaceholderBehaviour, Value(), 2).id());
  PropertyKey k = PropertyKey::from_str(e.heap(), "length");
  // The interpreter's read on a function receiver: the record's virtual property first.
  auto read = [&] {
    // An empty result means the key is not served by the record itself, and the general lookup
    // takes over.
    Value v = function_object::virtual_value(e.heap(), f, k);
    return v.is_some() ? v : try_get(e.agent, f, k, f.value())->value;
  };
  // The function was created with length 2, so that is the value the read has to give.
  if (read() != Value::integer(2)) state.SkipWithError("wrong length");
  for (auto _ : state) benchmark::DoNotOptimize(read());
}

void Ours_ArrayIndexGetSet(benchmark::State& state) {
  Engine e;
  std::vector<Value> values(kArrayLength, Value::integer(1));
  Array a = *array::create_from_values(e.agent, values);
  // The generic object handle for the same array, needed only by the general read below.
  Object o = Object::make(ValueTag::Array, a.id());
  int i = 0;
  for (auto _ : state) {
    // The interpreter's indexed read: the element fast path, the general [[Get]] otherwise.
    Value v = array::get_fast(e.heap(), a, static_cast<uint32_t>(i));
    if (!v.is_some()) v = try_get(e.agent, o, *PropertyKey::try_from(i), o.value())->value;
    // Stores back the value just read, so the elements remain 1 on every pass. Unlike the read,
    // the write has no general fallback: a refusal by the fast path marks the row as failed.
    if (!array::try_set_fast(e.agent, a, i, v)) state.SkipWithError("slow path");
    i = (i + 1) & (kArrayLength - 1);
  }
}

void Ours_Push1M(benchmark::State& state) {
  for (auto _ : state) {
    // Engine set-up and teardown fall inside the timed loop, as heap creation and destruction do
    // in the peers' push rows.
    Engine e;
    Array a = array::create_empty(e.heap());
    for (int i = 0; i < 1000000; ++i) (void)array::push(e.agent, a, Value::integer(i));
    benchmark::DoNotOptimize(array::len(e.heap(), a));
  }
}

void Ours_MapGetAfterRehash(benchmark::State& state) {
  Engine e;
  // The map and its keys are held through roots, because the collection below may move records and
  // a bare id taken earlier could then name the wrong one.
  Global m(e.heap(), Value::heap(ValueTag::Map, map::create(e.heap()).id()));
  std::vector<Global> keys;
  for (int i = 0; i < 1000; ++i) {
    Value k = Value::heap(ValueTag::Object, ordinary::create_object(e.heap(), std::nullopt, {})->id());
    keys.emplace_back(e.heap(), k);
    // The map's id is read from its root for each insertion; key number i maps to the integer i.
    map::set(e.heap(), Map::from_id(m.get(e.heap()).heap_id()), k, Value::integer(i));
  }
  (void)ordinary::create_object(e.heap(), std::nullopt, {});
  {
    GcScope gc = e.heap().gc_scope();
    heap_gc(e.heap(), gc, {});
  }
  // Bare handles are taken only after the collection, when the roots give the current ids. Copying
  // the keys out also keeps root reads out of the timed loop, which itself runs no collection.
  Map mm = Map::from_id(m.get(e.heap()).heap_id());
  std::vector<Value> ks;
  for (auto& k : keys) ks.push_back(k.get(e.heap()));
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(map::get(e.heap(), mm, ks[i]));
    i = (i + 1) % 1000;
  }
}

BENCHMARK(Ours_GetOrdinary);
BENCHMARK(Ours_GetMapBacking);
BENCHMARK(Ours_FunctionLength);
BENCHMARK(Ours_ArrayIndexGetSet);
// Three fixed iterations of 10^6 pushes each. The time shown is for a whole iteration, so 50 ms
// would mean 50 ns per push.
BENCHMARK(Ours_Push1M)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Ours_MapGetAfterRehash);

#if ZW_HAVE_DUKTAPE
// The object stays at the top of the stack between steps. While a value is pushed above it the
// object is at -2, and storing the property pops that value.
void Duk_GetOrdinary(benchmark::State& state) {
  duk_context* ctx = duk_create_heap_default();
  duk_push_object(ctx);
  for (const char* other : {"a", "b", "c", "d"}) {
    duk_push_int(ctx, 1);
    duk_put_prop_string(ctx, -2, other);
  }
  duk_push_int(ctx, 7);
  duk_put_prop_string(ctx, -2, "value");
  for (auto _ : state) {
    duk_get_prop_string(ctx, -1, "value");
    benchmark::DoNotOptimize(duk_get_int(ctx, -1));
    duk_pop(ctx);
  }
  duk_destroy_heap(ctx);
}
void Duk_FunctionLength(benchmark::State& state) {
  duk_context* ctx = duk_create_heap_default();
  // Evaluating the expression leaves the function on the stack; its two formal parameters give it
  // a length of 2.
  duk_eval_string(ctx, "(function (a, b) {})");
  for (auto _ : state) {
    duk_get_prop_string(ctx, -1, "length");
    benchmark::DoNotOptimize(duk_get_int(ctx, -1));
    duk_pop(ctx);
  }
  duk_destroy_heap(ctx);
}
void Duk_ArrayIndexGetSet(benchmark::State& state) {
  duk_context* ctx = duk_create_heap_default();
  duk_push_array(ctx);
  for (int i = 0; i < kArrayLength; ++i) {
    duk_push_int(ctx, 1);
    duk_put_prop_index(ctx, -2, static_cast<duk_uarridx_t>(i));
  }
  int i = 0;
  for (auto _ : state) {
    duk_get_prop_index(ctx, -1, static_cast<duk_uarridx_t>(i));
    // The read left the element on top with the array at -2. The store consumes it, so the stack
    // is level again after each pass.
    duk_put_prop_index(ctx, -2, static_cast<duk_uarridx_t>(i));
    i = (i + 1) & (kArrayLength - 1);
  }
  duk_destroy_heap(ctx);
}
void Duk_Push1M(benchmark::State& state) {
  for (auto _ : state) {
    duk_context* ctx = duk_create_heap_default();
    duk_push_array(ctx);
    for (int i = 0; i < 1000000; ++i) {
      duk_push_int(ctx, i);
      // Appends by writing at the index equal to the current length, which grows the array by one
      // without a call to a push method.
      duk_put_prop_index(ctx, -2, static_cast<duk_uarridx_t>(i));
    }
    duk_destroy_heap(ctx);
  }
}
void Duk_MapGetAfterRehash(benchmark::State& state) {
  duk_context* ctx = duk_create_heap_default();
  // duktape has no Map: the closest keyed lookup is an object keyed by text.
  duk_push_object(ctx);
  for (int i = 0; i < 1000; ++i) {
    duk_push_int(ctx, i);
    // Keys lie 7919 apart, from 100000 for i = 0 to 8011081 for i = 999, so they do not form a
    // dense index range. The timed loop must compute them with the same formula to hit.
    duk_put_prop_index(ctx, -2, static_cast<duk_uarridx_t>(i * 7919 + 100000));
  }
  // Collects before timing starts, matching the order of steps in the Map row above.
  duk_gc(ctx, 0);
  int i = 0;
  for (auto _ : state) {
    duk_get_prop_index(ctx, -1, static_cast<duk_uarridx_t>(i * 7919 + 100000));
    benchmark::DoNotOptimize(duk_get_int(ctx, -1));
    duk_pop(ctx);
    i = (i + 1) % 1000;
  }
  duk_destroy_heap(ctx);
}
BENCHMARK(Duk_GetOrdinary);
BENCHMARK(Duk_FunctionLength);
BENCHMARK(Duk_ArrayIndexGetSet);
BENCHMARK(Duk_Push1M)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Duk_MapGetAfterRehash);
#endif

#if ZW_HAVE_MUJS
void Mujs_GetOrdinary(benchmark::State& state) {
  // Null allocator arguments select the default allocator. Stack use follows the duktape row: the
  // object sits at -2 while a value is being stored.
  js_State* J = js_newstate(nullptr, nullptr, 0);
  js_newobject(J);
  for (const char* other : {"a", "b", "c", "d"}) {
    js_pushnumber(J, 1);
    js_setproperty(J, -2, other);
  }
  js_pushnumber(J, 7);
  js_setproperty(J, -2, "value");
  for (auto _ : state) {
    js_getproperty(J, -1, "value");
    benchmark::DoNotOptimize(js_tonumber(J, -1));
    js_pop(J, 1);
  }
  js_freestate(J);
}
void Mujs_FunctionLength(benchmark::State& state) {
  js_State* J = js_newstate(nullptr, nullptr, 0);
  // Loading only compiles the text. The call, with undefined as this and no arguments, runs it and
  // leaves the inner function on the stack for the reads.
  js_loadstring(J, "f", "(function (a, b) {})");
  js_pushundefined(J);
  js_call(J, 0);
  for (auto _ : state) {
    js_getproperty(J, -1, "length");
    benchmark::DoNotOptimize(js_tonumber(J, -1));
    js_pop(J, 1);
  }
  js_freestate(J);
}
void Mujs_ArrayIndexGetSet(benchmark::State& state) {
  js_State* J = js_newstate(nullptr, nullptr, 0);
  js_newarray(J);
  for (int i = 0; i < kArrayLength; ++i) {
    js_pushnumber(J, 1);
    js_setindex(J, -2, i);
  }
  int i = 0;
  for (auto _ : state) {
    js_getindex(J, -1, i);
    // Pops the element fetched just before, leaving only the array for the next pass.
    js_setindex(J, -2, i);
    i = (i + 1) & (kArrayLength - 1);
  }
  js_freestate(J);
}
void Mujs_Push1M(benchmark::State& state) {
  for (auto _ : state) {
    // A new state per iteration means each run grows its array from empty; making and freeing the
    // state is timed too.
    js_State* J = js_newstate(nullptr, nullptr, 0);
    js_newarray(J);
    for (int i = 0; i < 1000000; ++i) {
      js_pushnumber(J, i);
      js_setindex(J, -2, i);
    }
    js_freestate(J);
  }
}
BENCHMARK(Mujs_GetOrdinary);
BENCHMARK(Mujs_FunctionLength);
BENCHMARK(Mujs_ArrayIndexGetSet);
BENCHMARK(Mujs_Push1M)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

}  // namespace
}  // namespace vemla

// Defines main, so it has to stand outside the namespaces.
BENCHMARK_MAIN();
