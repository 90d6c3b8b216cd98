// Object storage side by side with two embeddable engines' C APIs (duktape and mujs, when
// installed): building 10^6 objects of 8 properties, reads and writes of a property through a
// lookup cache over objects of 1 and of 16 shapes, deleting properties, and reads of an object
// with 40 keys. Each case reports items per second; compare the rows of one run.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

#if ZW_HAVE_DUKTAPE
#include <duktape.h>
#endif
#if ZW_HAVE_MUJS
#include <mujs.h>
#endif

namespace {

using namespace vemla;
using namespace vemla::ordinary;

// Every make function stores name i with the integer i, so "zeta" at index 5 reads back as 5.
// Several loops use a literal 8 or the indexes 1 to 7, so a change to the number of names has to
// be carried into them too.
const char* const kNames[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"};
constexpr int kBuild = 1000000;
// A multiple of 16, so the 16-shape case spreads the objects evenly: 1024 / 16 = 64 objects of
// each shape.
constexpr int kReadObjects = 1024;

// --- this engine ---------------------------------------------------------------------------------

struct Ours {
  Heap heap;
  // Initialized from heap, so it must stay declared after it. Members are built in declaration
  // order and destroyed in reverse.
  GcScope gc{heap.gc_scope()};
  std::vector<PropertyKey> keys;
  Ours() {
    heap.set_collect_at_every_gc_point(false);
    for (const char* n : kNames) keys.push_back(PropertyKey::from_str(heap, n));
  }
  // An object with the 8 properties; `shape` > 0 adds a leading key first so objects of
  // different `shape` values have different shapes.
  OrdinaryObject make(int shape) {
    OrdinaryObject o = *create_object(heap, std::nullopt, {});
    // The integer key is distinct from the eight names. Shape 0 gets no such key, so with 16
    // shapes the objects of shapes 1 to 15 have nine properties and those of shape 0 have eight.
    if (shape > 0) (void)create_data_property(heap, o, *PropertyKey::try_from(shape), Value::integer(shape));
    for (size_t i = 0; i < keys.size(); ++i) (void)create_data_property(heap, o, keys[i], Value::integer(i));
    return o;
  }
};

// The engine is built and destroyed inside the timed loop, so each iteration also pays for heap
// setup, creating the eight keys and teardown. The duktape and mujs builds time the same span.
void Ours_Build(benchmark::State& state) {
  for (auto _ : state) {
    Ours e;
    for (int i = 0; i < kBuild; ++i) benchmark::DoNotOptimize(e.make(0));
  }
  state.SetItemsProcessed(state.iterations() * kBuild);
}

// The same objects made in one step, as an object literal makes them.
void Ours_BuildLiteral(benchmark::State& state) {
  for (auto _ : state) {
    Ours e;
    std::vector<Entry> entries;
    // The entries are filled once per iteration and reused for all the objects, so the inner loop
    // measures creation from a ready list and not the making of that list.
    for (int i = 0; i < 8; ++i) entries.push_back(Entry{e.keys[i], Value::integer(i)});
    for (int i = 0; i < kBuild; ++i) benchmark::DoNotOptimize(*create_object(e.heap, std::nullopt, entries));
  }
  state.SetItemsProcessed(state.iterations() * kBuild);
}

// The argument is the number of shapes among the objects. i % shapes cycles through them, so with
// 16 neighbouring objects differ in shape and the cache meets another shape at each read; with 1
// every object has shape 0.
void Ours_CachedGet(benchmark::State& state) {
  Ours e;
  int shapes = static_cast<int>(state.range(0));
  std::vector<OrdinaryObject> objects;
  for (int i = 0; i < kReadObjects; ++i) objects.push_back(e.make(i % shapes));
  PropertyKey k = e.keys[5];
  PropertyLookupCache cache = PropertyLookupCache::get_or_create(e.heap, k);
  for (auto _ : state) {
    // Summing makes each read count towards a result that DoNotOptimize keeps alive. One pass adds
    // 1024 * 5 = 5120, whatever the number of shapes.
    int64_t sum = 0;
    for (OrdinaryObject o : objects) sum += get(e.heap, o, k, cache).value.integer_value();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kReadObjects);
}

void Ours_CachedSet(benchmark::State& state) {
  Ours e;
  int shapes = static_cast<int>(state.range(0));
  std::vector<OrdinaryObject> objects;
  for (int i = 0; i < kReadObjects; ++i) objects.push_back(e.make(i % shapes));
  PropertyKey k = e.keys[5];
  PropertyLookupCache cache = PropertyLookupCache::get_or_create(e.heap, k);
  int64_t n = 0;
  for (auto _ : state) {
    // The value grows with each write, so no store repeats the value already there. The second o
    // is the receiver, the same object as the target, which makes this a plain write to an own
    // property.
    for (OrdinaryObject o : objects) benchmark::DoNotOptimize(set(e.heap, o, k, Value::integer(++n), o, cache));
  }
  state.SetItemsProcessed(state.iterations() * kReadObjects);
}

// Deletes of four of the eight keys; the keys are put back outside the timing, and a collection
// (also untimed) every 64 passes reclaims the vectors left behind.
void Ours_Delete(benchmark::State& state) {
  Ours e;
  // The roots keep the objects alive across heap_gc. They are declared after e, so they are
  // destroyed while its heap still exists.
  std::vector<Global> roots;
  for (int i = 0; i < kReadObjects; ++i) roots.emplace_back(e.heap, Value::heap(ValueTag::Object, e.make(0).id()));
  std::vector<OrdinaryObject> objects(kReadObjects);
  // The timed loop works on plain handles, so that reading a root is not part of the measured
  // cost. The handles are taken afresh from the roots after each collection and not carried across
  // it.
  auto reload = [&] {
    for (int i = 0; i < kReadObjects; ++i) objects[i] = OrdinaryObject::from_id(roots[i].get(e.heap).heap_id());
  };
  reload();
  int passes = 0;
  for (auto _ : state) {
    for (OrdinaryObject o : objects) {
      // Visits keys 7, 5, 3 and 1, so a pass makes 1024 * 4 = 4096 deletions, the figure given to
      // SetItemsProcessed.
      for (int j = 7; j >= 0; j -= 2) benchmark::DoNotOptimize(delete_property(e.heap, o, e.keys[j]));
    }
    state.PauseTiming();
    // Puts back exactly the four deleted keys with their old values. Without this, later passes
    // would time deletions of keys that are already absent.
    for (OrdinaryObject o : objects) {
      for (int j = 1; j < 8; j += 2) (void)create_data_property(e.heap, o, e.keys[j], Value::integer(j));
    }
    if (++passes % 64 == 0) {
      heap_gc(e.heap, e.gc, {});
      reload();
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kReadObjects * 4);
}

// No lookup cache is passed here, so this measures the uncached lookup in an object with many
// keys. One pass sums 0 to 39, which is 780.
void Ours_Get40Keys(benchmark::State& state) {
  Ours e;
  OrdinaryObject o = *create_object(e.heap, std::nullopt, {});
  std::vector<PropertyKey> keys;
  for (int i = 0; i < 40; ++i) {
    keys.push_back(PropertyKey::from_str(e.heap, "property" + std::to_string(i)));
    (void)create_data_property(e.heap, o, keys.back(), Value::integer(i));
  }
  for (auto _ : state) {
    int64_t sum = 0;
    for (PropertyKey k : keys) sum += get(e.heap, o, k).value.integer_value();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 40);
}

// An iteration makes a million objects, so the count is fixed at 3 and the library does not search
// for one.
BENCHMARK(Ours_Build)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Ours_BuildLiteral)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Ours_CachedGet)->Arg(1)->Arg(16);
BENCHMARK(Ours_CachedSet)->Arg(1)->Arg(16);
BENCHMARK(Ours_Delete);
BENCHMARK(Ours_Get40Keys);

// --- duktape -------------------------------------------------------------------------------------
#if ZW_HAVE_DUKTAPE
// Leaves a new object with the 8 properties on the stack.
void duk_make(duk_context* ctx, int shape) {
  // The object sits at -2 whenever a value has been pushed above it, and each put pops that value,
  // so only the object is left at the end.
  duk_push_object(ctx);
  if (shape > 0) {
    duk_push_int(ctx, shape);
    duk_put_prop_index(ctx, -2, static_cast<duk_uarridx_t>(shape));
  }
  for (int i = 0; i < 8; ++i) {
    duk_push_int(ctx, i);
    duk_put_prop_string(ctx, -2, kNames[i]);
  }
}

void Duktape_Build(benchmark::State& state) {
  for (auto _ : state) {
    duk_context* ctx = duk_create_heap_default();
    // The array holds a reference to each object. Without it duktape's reference counting would
    // free an object as soon as it left the stack, and the run would measure reuse of freed
    // memory.
    duk_push_array(ctx);
    for (int i = 0; i < kBuild; ++i) {
      duk_make(ctx, 0);
      duk_put_prop_index(ctx, -2, static_cast<duk_uarridx_t>(i));
    }
    duk_destroy_heap(ctx);
  }
  state.SetItemsProcessed(state.iterations() * kBuild);
}

// The objects stay on the value stack at indexes 0 .. kReadObjects - 1.
duk_context* duk_objects(int shapes) {
  duk_context* ctx = duk_create_heap_default();
  // The default value stack is far smaller than 1024 entries, so room is reserved first. The 16
  // extra slots hold the values pushed while objects are built and read.
  duk_require_stack(ctx, kReadObjects + 16);
  for (int i = 0; i < kReadObjects; ++i) duk_make(ctx, i % shapes);
  return ctx;
}

void Duktape_CachedGet(benchmark::State& state) {
  duk_context* ctx = duk_objects(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    int64_t sum = 0;
    for (int i = 0; i < kReadObjects; ++i) {
      duk_get_prop_string(ctx, i, kNames[5]);
      sum += duk_get_int(ctx, -1);
      // The get pushes a result each time. Leaving it there would fill the reserved stack.
      duk_pop(ctx);
    }
    benchmark::DoNotOptimize(sum);
  }
  duk_destroy_heap(ctx);
  state.SetItemsProcessed(state.iterations() * kReadObjects);
}

void Duktape_CachedSet(benchmark::State& state) {
  duk_context* ctx = duk_objects(static_cast<int>(state.range(0)));
  int n = 0;
  for (auto _ : state) {
    for (int i = 0; i < kReadObjects; ++i) {
      duk_push_int(ctx, ++n);
      // The put pops the pushed number, so the stack keeps its height and index i goes on naming
      // the same object.
      duk_put_prop_string(ctx, i, kNames[5]);
    }
  }
  duk_destroy_heap(ctx);
  state.SetItemsProcessed(state.iterations() * kReadObjects);
}

void Duktape_Delete(benchmark::State& state) {
  duk_context* ctx = duk_create_heap_default();
  duk_require_stack(ctx, kReadObjects + 16);
  for (auto _ : state) {
    state.PauseTiming();
    // Dropping the old objects releases them while the clock is stopped. Each pass then deletes
    // from newly built objects, where the Ours_Delete case restores the keys of the same ones.
    duk_set_top(ctx, 0);
    for (int i = 0; i < kReadObjects; ++i) duk_make(ctx, 0);
    state.ResumeTiming();
    for (int i = 0; i < kReadObjects; ++i) {
      for (int j = 7; j >= 0; j -= 2) duk_del_prop_string(ctx, i, kNames[j]);
    }
  }
  duk_destroy_heap(ctx);
  state.SetItemsProcessed(state.iterations() * kReadObjects * 4);
}

void Duktape_Get40Keys(benchmark::State& state) {
  duk_context* ctx = duk_create_heap_default();
  duk_push_object(ctx);
  // The names are built before the loop, so the timing covers lookup by C string but no string
  // formatting.
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) {
    names.push_back("property" + std::to_string(i));
    duk_push_int(ctx, i);
    duk_put_prop_string(ctx, 0, names.back().c_str());
  }
  for (auto _ : state) {
    int64_t sum = 0;
    for (const std::string& n : names) {
      duk_get_prop_string(ctx, 0, n.c_str());
      sum += duk_get_int(ctx, -1);
      duk_pop(ctx);
    }
    benchmark::DoNotOptimize(sum);
  }
  duk_destroy_heap(ctx);
  state.SetItemsProcessed(state.iterations() * 40);
}

BENCHMARK(Duktape_Build)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Duktape_CachedGet)->Arg(1)->Arg(16);
BENCHMARK(Duktape_CachedSet)->Arg(1)->Arg(16);
BENCHMARK(Duktape_Delete);
BENCHMARK(Duktape_Get40Keys);
#endif

// --- mujs ----------------------------------------------------------------------------------------
#if ZW_HAVE_MUJS
void mujs_make(js_State* J, int shape) {
  // Follows the same stack discipline as duk_make: each set pops its value and the new object
  // stays on top for the caller to store.
  js_newobject(J);
  if (shape > 0) {
    js_pushnumber(J, shape);
    js_setindex(J, -2, shape);
  }
  for (int i = 0; i < 8; ++i) {
    js_pushnumber(J, i);
    js_setproperty(J, -2, kNames[i]);
  }
}

void Mujs_Build(benchmark::State& state) {
  for (auto _ : state) {
    js_State* J = js_newstate(nullptr, nullptr, JS_STRICT);
    js_newarray(J);
    for (int i = 0; i < kBuild; ++i) {
      mujs_make(J, 0);
      js_setindex(J, -2, i);
    }
    js_freestate(J);
  }
  state.SetItemsProcessed(state.iterations() * kBuild);
}

// The objects live in a global array; each pass reads them by index.
js_State* mujs_objects(int shapes) {
  js_State* J = js_newstate(nullptr, nullptr, JS_STRICT);
  // mujs has a value stack of fixed size, so the objects are kept in an array and not on the stack
  // as for duktape.
  js_newarray(J);
  for (int i = 0; i < kReadObjects; ++i) {
    mujs_make(J, i % shapes);
    js_setindex(J, -2, i);
  }
  js_setglobal(J, "objects");
  return J;
}

void Mujs_CachedGet(benchmark::State& state) {
  js_State* J = mujs_objects(static_cast<int>(state.range(0)));
  // Leaves the array on top of the stack for the whole run, which is what index -1 refers to at
  // the start of each inner step.
  js_getglobal(J, "objects");
  for (auto _ : state) {
    int64_t sum = 0;
    for (int i = 0; i < kReadObjects; ++i) {
      // Reaching the object costs an array read, which is timed together with the property read.
      // Both the object and the value are then popped, hence the count of 2.
      js_getindex(J, -1, i);
      js_getproperty(J, -1, kNames[5]);
      sum += js_toint32(J, -1);
      js_pop(J, 2);
    }
    benchmark::DoNotOptimize(sum);
  }
  js_freestate(J);
  state.SetItemsProcessed(state.iterations() * kReadObjects);
}

void Mujs_CachedSet(benchmark::State& state) {
  js_State* J = mujs_objects(static_cast<int>(state.range(0)));
  js_getglobal(J, "objects");
  int n = 0;
  for (auto _ : state) {
    for (int i = 0; i < kReadObjects; ++i) {
      js_getindex(J, -1, i);
      js_pushnumber(J, ++n);
      // The set pops the number, so only the object remains to be popped.
      js_setproperty(J, -2, kNames[5]);
      js_pop(J, 1);
    }
  }
  js_freestate(J);
  state.SetItemsProcessed(state.iterations() * kReadObjects);
}

void Mujs_Delete(benchmark::State& state) {
  js_State* J = js_newstate(nullptr, nullptr, JS_STRICT);
  for (auto _ : state) {
    state.PauseTiming();
    js_newarray(J);
    for (int i = 0; i < kReadObjects; ++i) {
      mujs_make(J, 0);
      js_setindex(J, -2, i);
    }
    state.ResumeTiming();
    for (int i = 0; i < kReadObjects; ++i) {
      js_getindex(J, -1, i);
      // js_delproperty pushes nothing, so the object stays at -1 through all four deletions.
      for (int j = 7; j >= 0; j -= 2) js_delproperty(J, -1, kNames[j]);
      js_pop(J, 1);
    }
    state.PauseTiming();
    // The array has to leave the stack before js_gc, since values on the stack are roots. Once
    // popped, the pass's 1024 objects can be reclaimed outside the timing.
    js_pop(J, 1);
    js_gc(J, 0);
    state.ResumeTiming();
  }
  js_freestate(J);
  state.SetItemsProcessed(state.iterations() * kReadObjects * 4);
}

void Mujs_Get40Keys(benchmark::State& state) {
  js_State* J = js_newstate(nullptr, nullptr, JS_STRICT);
  js_newobject(J);
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) {
    names.push_back("property" + std::to_string(i));
    js_pushnumber(J, i);
    js_setproperty(J, -2, names.back().c_str());
  }
  for (auto _ : state) {
    int64_t sum = 0;
    for (const std::string& n : names) {
      js_getproperty(J, -1, n.c_str());
      sum += js_toint32(J, -1);
      js_pop(J, 1);
    }
    benchmark::DoNotOptimize(sum);
  }
  js_freestate(J);
  state.SetItemsProcessed(state.iterations() * 40);
}

BENCHMARK(Mujs_Build)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Mujs_CachedGet)->Arg(1)->Arg(16);
BENCHMARK(Mujs_CachedSet)->Arg(1)->Arg(16);
BENCHMARK(Mujs_Delete);
BENCHMARK(Mujs_Get40Keys);
#endif

}  // namespace

// Supplies main, which runs the benchmarks registered by the BENCHMARK lines above. An engine that
// is not installed registers none, so its rows are simply absent from the output.
BENCHMARK_MAIN();
