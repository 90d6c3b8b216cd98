// The abstract operations side by side with peers: StringToNumber beside std::from_chars on the
// same decimal texts (goal: within 1.5x), and ToNumber of strings, == of mixed primitives and Get
// of an own property beside duktape's and mujs's C APIs (goal: at least 2x faster). ToNumber is
// measured twice: as a Number value (non-integral results are heap numbers, made afresh each
// time) and as the double the peers' APIs hand back. Each peer's side is left out when its
// development package is missing.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/numeric_text.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/testing_and_comparison.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/type_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/execution_context.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

#ifdef ZW_HAVE_DUKTAPE
#include <duktape.h>
#endif
#ifdef ZW_HAVE_MUJS
#include <mujs.h>
#endif

namespace {

using namespace vemla;  // NOLINT(google-build-using-namespace): a benchmark over the engine's types

// Decimal texts that std::from_chars reads as they stand (no spaces, no prefixes).
const std::vector<std::string> kDecimals = {"0",       "1",          "42",       "-17",        "123.456",
                                            "0.1",     "3.14159265", "1e21",     "2.5e-7",     "-0.000123",
                                            "9007199254740993", "65535", "1.7976931348623157e308", "5e-324",
                                            "100",     "0.30000000000000004"};
// Primitive pairs for ==: the numeric, string, boolean and nullish steps.
struct Pair {
  enum Kind { Int, Dbl, Str, Bool, Null, Undef } kx, ky;
  double nx = 0, ny = 0;
  const char* sx = "";
  const char* sy = "";
};
const std::vector<Pair> kPairs = {
    {Pair::Int, Pair::Int, 1, 1}, {Pair::Int, Pair::Str, 12, 0, "", "12"}, {Pair::Str, Pair::Str, 0, 0, "abc", "abd"},
    {Pair::Bool, Pair::Int, 1, 1}, {Pair::Null, Pair::Undef}, {Pair::Dbl, Pair::Str, 1.5, 0, "", "1.5"},
    {Pair::Str, Pair::Bool, 0, 0, "0", ""}, {Pair::Dbl, Pair::Int, 0.5, 2},
};
constexpr int kKeys = 8;

// On a shared, loaded machine the mean of a run says more about the neighbours than about the
// code: with --benchmark_repetitions, the fastest repetition ("_min") is the figure to compare.
double fastest(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); }
const char* const kKeyNames[kKeys] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"};

void Std_FromChars(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string& t : kDecimals) {
      double x = 0;
      std::from_chars(t.data(), t.data() + t.size(), x);
      benchmark::DoNotOptimize(x);
    }
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kDecimals.size()));
}

void Ours_StringToNumber(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string& t : kDecimals) benchmark::DoNotOptimize(numeric_text::string_to_number(t));
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kDecimals.size()));
}

// One engine with a realm, as a widget's would be.
struct Engine {
  HostHooks hooks;
  GcAgent gc_agent{{}, hooks};
  Agent& agent = gc_agent.agent();
  Heap& heap = agent.heap();
  RealmRoot root = realm::create_default_realm(gc_agent);
  Engine() { agent.push_execution_context(ExecutionContext::realm_only(gc_agent.get_realm_by_root(root))); }
  Value value_of(Pair::Kind k, double n, const char* s) {
    switch (k) {
      case Pair::Int:
      case Pair::Dbl: return Number::from_f64(heap, n).value();
      case Pair::Str: return String::from_str(heap, s).value();
      case Pair::Bool: return Value::boolean(n != 0);
      case Pair::Null: return Value::null();
      case Pair::Undef: return Value::undefined();
    }
    return Value::undefined();
  }
};

// Most of the texts give heap numbers: the heap collects at its collection point once per round,
// as the interpreter's would (without it the number vector only grows, and the run measures its
// reallocations and page faults instead of the conversion).
void Ours_ToNumberOfStrings(benchmark::State& state) {
  Engine e;
  GcScope gc = e.heap.gc_scope();
  NativeScope scope(e.heap);
  std::vector<Scoped<>> texts;
  texts.reserve(kDecimals.size());
  for (const std::string& t : kDecimals) texts.emplace_back(e.heap, String::from_str(e.heap, t).value());
  for (auto _ : state) {
    for (const Scoped<>& v : texts) {
      benchmark::DoNotOptimize(type_conversion::to_number_primitive(e.agent, v.get(e.heap))->value());
    }
    e.heap.gc_point(gc);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(texts.size()));
}

// The conversion the peers' C APIs make: the double, no Number value.
void Ours_ToF64OfStrings(benchmark::State& state) {
  Engine e;
  std::vector<Value> texts;
  for (const std::string& t : kDecimals) texts.push_back(String::from_str(e.heap, t).value());
  for (auto _ : state) {
    for (Value v : texts) benchmark::DoNotOptimize(*type_conversion::to_f64_primitive(e.agent, v));
  }
  state.SetItemsProcessed(state.iterations() * int64_t(texts.size()));
}

void Ours_LooseEquality(benchmark::State& state) {
  Engine e;
  std::vector<std::pair<Value, Value>> pairs;
  for (const Pair& p : kPairs) pairs.push_back({e.value_of(p.kx, p.nx, p.sx), e.value_of(p.ky, p.ny, p.sy)});
  for (auto _ : state) {
    for (auto [x, y] : pairs) benchmark::DoNotOptimize(*testing_and_comparison::is_loosely_equal_primitive(e.agent, x, y));
  }
  state.SetItemsProcessed(state.iterations() * int64_t(pairs.size()));
}

void Ours_Get(benchmark::State& state) {
  Engine e;
  GcScope gc = e.heap.gc_scope();
  Object o = Object::ordinary(*ordinary::create_object(e.heap, current_intrinsics(e.agent).object_prototype(), {}));
  std::vector<PropertyKey> keys;
  for (int i = 0; i < kKeys; ++i) {
    keys.push_back(PropertyKey::from_str(e.heap, kKeyNames[i]));
    (void)try_define_own_property(e.agent, o, keys.back(), ordinary::PropertyDescriptor::data(Value::integer(i)));
  }
  for (auto _ : state) {
    for (PropertyKey k : keys) benchmark::DoNotOptimize(*operations_on_objects::get(e.agent, o, k, gc));
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}

BENCHMARK(Std_FromChars)->ComputeStatistics("min", fastest);
BENCHMARK(Ours_StringToNumber)->ComputeStatistics("min", fastest);
BENCHMARK(Ours_ToNumberOfStrings)->ComputeStatistics("min", fastest);
BENCHMARK(Ours_ToF64OfStrings)->ComputeStatistics("min", fastest);
BENCHMARK(Ours_LooseEquality)->ComputeStatistics("min", fastest);
BENCHMARK(Ours_Get)->ComputeStatistics("min", fastest);

#ifdef ZW_HAVE_DUKTAPE
void duk_push_pair_value(duk_context* ctx, Pair::Kind k, double n, const char* s) {
  switch (k) {
    case Pair::Int:
    case Pair::Dbl: duk_push_number(ctx, n); break;
    case Pair::Str: duk_push_string(ctx, s); break;
    case Pair::Bool: duk_push_boolean(ctx, n != 0); break;
    case Pair::Null: duk_push_null(ctx); break;
    case Pair::Undef: duk_push_undefined(ctx); break;
  }
}

void Duktape_ToNumberOfStrings(benchmark::State& state) {
  duk_context* ctx = duk_create_heap_default();
  for (const std::string& t : kDecimals) duk_push_string(ctx, t.c_str());
  const int n = int(kDecimals.size());
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      duk_dup(ctx, i);
      benchmark::DoNotOptimize(duk_to_number(ctx, -1));
      duk_pop(ctx);
    }
  }
  duk_destroy_heap(ctx);
  state.SetItemsProcessed(state.iterations() * n);
}

void Duktape_LooseEquality(benchmark::State& state) {
  duk_context* ctx = duk_create_heap_default();
  for (const Pair& p : kPairs) {
    duk_push_pair_value(ctx, p.kx, p.nx, p.sx);
    duk_push_pair_value(ctx, p.ky, p.ny, p.sy);
  }
  const int n = int(kPairs.size());
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(duk_equals(ctx, 2 * i, 2 * i + 1));
  }
  duk_destroy_heap(ctx);
  state.SetItemsProcessed(state.iterations() * n);
}

void Duktape_Get(benchmark::State& state) {
  duk_context* ctx = duk_create_heap_default();
  duk_push_object(ctx);
  for (int i = 0; i < kKeys; ++i) {
    duk_push_int(ctx, i);
    duk_put_prop_string(ctx, -2, kKeyNames[i]);
  }
  for (auto _ : state) {
    for (int i = 0; i < kKeys; ++i) {
      duk_get_prop_string(ctx, 0, kKeyNames[i]);
      benchmark::DoNotOptimize(duk_get_int(ctx, -1));
      duk_pop(ctx);
    }
  }
  duk_destroy_heap(ctx);
  state.SetItemsProcessed(state.iterations() * kKeys);
}

BENCHMARK(Duktape_ToNumberOfStrings)->ComputeStatistics("min", fastest);
BENCHMARK(Duktape_LooseEquality)->ComputeStatistics("min", fastest);
BENCHMARK(Duktape_Get)->ComputeStatistics("min", fastest);
#endif

#ifdef ZW_HAVE_MUJS
void mujs_push_pair_value(js_State* J, Pair::Kind k, double n, const char* s) {
  switch (k) {
    case Pair::Int:
    case Pair::Dbl: js_pushnumber(J, n); break;
    case Pair::Str: js_pushstring(J, s); break;
    case Pair::Bool: js_pushboolean(J, n != 0); break;
    case Pair::Null: js_pushnull(J); break;
    case Pair::Undef: js_pushundefined(J); break;
  }
}

void Mujs_ToNumberOfStrings(benchmark::State& state) {
  js_State* J = js_newstate(nullptr, nullptr, 0);
  for (const std::string& t : kDecimals) js_pushstring(J, t.c_str());
  const int n = int(kDecimals.size());
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(js_tonumber(J, i));
  }
  js_freestate(J);
  state.SetItemsProcessed(state.iterations() * n);
}

void Mujs_LooseEquality(benchmark::State& state) {
  js_State* J = js_newstate(nullptr, nullptr, 0);
  for (const Pair& p : kPairs) {
    mujs_push_pair_value(J, p.kx, p.nx, p.sx);
    mujs_push_pair_value(J, p.ky, p.ny, p.sy);
  }
  const int n = int(kPairs.size());
  // js_equal compares the two values on top of the stack: copies of each pair.
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      js_copy(J, 2 * i);
      js_copy(J, 2 * i + 1);
      benchmark::DoNotOptimize(js_equal(J));
      js_pop(J, 2);
    }
  }
  js_freestate(J);
  state.SetItemsProcessed(state.iterations() * n);
}

void Mujs_Get(benchmark::State& state) {
  js_State* J = js_newstate(nullptr, nullptr, 0);
  js_newobject(J);
  for (int i = 0; i < kKeys; ++i) {
    js_pushnumber(J, i);
    js_setproperty(J, -2, kKeyNames[i]);
  }
  for (auto _ : state) {
    for (int i = 0; i < kKeys; ++i) {
      js_getproperty(J, 0, kKeyNames[i]);
      benchmark::DoNotOptimize(js_tonumber(J, -1));
      js_pop(J, 1);
    }
  }
  js_freestate(J);
  state.SetItemsProcessed(state.iterations() * kKeys);
}

BENCHMARK(Mujs_ToNumberOfStrings)->ComputeStatistics("min", fastest);
BENCHMARK(Mujs_LooseEquality)->ComputeStatistics("min", fastest);
BENCHMARK(Mujs_Get)->ComputeStatistics("min", fastest);
#endif

}  // namespace

BENCHMARK_MAIN();
