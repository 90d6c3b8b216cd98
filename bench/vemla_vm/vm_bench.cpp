// The interpreter's micro set: each program of bench/js/micro run through the harness (parse,
// analyse, compile and run; the loops dominate), beside duktape and mujs running the same text
// in-process when they are installed. Compare the rows of one program side by side; the shell
// comparison with node --jitless is tools/bench-js-compare.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "vemla-safe/vemla_vm/engine/bytecode/vm/testing/harness.h"

#ifdef ZW_HAVE_DUKTAPE
#include <duktape.h>
#endif
#ifdef ZW_HAVE_MUJS
#include <mujs.h>
#endif

namespace {

std::string program(const char* name) {
  std::ifstream in(std::string(ZW_SOURCE_DIR "/bench/js/micro/") + name + ".js");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The source is read once, ahead of the timed loop, so file access stays out of the figures.
void vemla_run(benchmark::State& state, const char* name) {
  const std::string source = program(name);
  for (auto _ : state) {
    // A new harness per iteration keeps one run's globals from reaching the next; its set-up and
    // teardown are therefore part of the measured time.
    vemla::bytecode::testing::Harness h;
    std::string answer = h.run(source);
    // Failure arrives as text, so these are prefix tests: rfind with position 0 matches "Uncaught
    // TypeError" but not "x Uncaught". A program's own answer must not begin with either word.
    if (answer.rfind("Uncaught", 0) == 0 || answer.rfind("Unbuilt", 0) == 0) {
      state.SkipWithError(answer.c_str());
      break;
    }
    benchmark::DoNotOptimize(answer);
  }
}

#ifdef ZW_HAVE_DUKTAPE
void duktape_run(benchmark::State& state, const char* name) {
  const std::string source = program(name);
  for (auto _ : state) {
    duk_context* ctx = duk_create_heap_default();
    // The protected eval returns nonzero on a compile or run error and leaves one value on the
    // stack either way; destroying the heap disposes of it.
    if (duk_peval_lstring(ctx, source.data(), source.size()) != 0) state.SkipWithError("duktape failed");
    duk_destroy_heap(ctx);
  }
}
#endif
#ifdef ZW_HAVE_MUJS
void mujs_run(benchmark::State& state, const char* name) {
  const std::string source = program(name);
  for (auto _ : state) {
    js_State* j = js_newstate(nullptr, nullptr, 0);
    if (js_ploadstring(j, "[bench]", source.c_str()) != 0) state.SkipWithError("mujs failed to load");
    else {
      // js_pcall expects the function and then its this value on the stack. The load pushed the
      // function, so undefined goes on top, with 0 arguments.
      js_pushundefined(j);
      if (js_pcall(j, 0) != 0) state.SkipWithError("mujs failed");
    }
    js_freestate(j);
  }
}
#endif

// Each name is both a file's base name and a row's prefix: "fib" loads fib.js and gives
// "fib/vemla".
const char* const kPrograms[] = {"counted_loop", "globals",     "property_access", "polymorphic_access",
                                 "string_concat", "dense_switch", "numeric_mix",    "fib",
                                 "method_calls", "closures",     "try_catch",      "closure_factories",
                                 "keyed_names"};

int register_all() {
  for (const char* name : kPrograms) {
    benchmark::RegisterBenchmark((std::string(name) + "/vemla").c_str(), vemla_run, name)->Unit(benchmark::kMillisecond);
#ifdef ZW_HAVE_DUKTAPE
    benchmark::RegisterBenchmark((std::string(name) + "/duktape").c_str(), duktape_run, name)->Unit(benchmark::kMillisecond);
#endif
#ifdef ZW_HAVE_MUJS
    benchmark::RegisterBenchmark((std::string(name) + "/mujs").c_str(), mujs_run, name)->Unit(benchmark::kMillisecond);
#endif
  }
  return 0;
}
// This initialiser registers the rows before main starts, so they exist when the library looks for
// benchmarks to run; the 0 itself carries no meaning.
const int registered = register_all();

}  // namespace
BENCHMARK_MAIN();
