// The interpreter's ES2015+ micro set (bench/js/es2015: destructuring, spread, for-of over
// arrays and generators, class instantiation with private fields and with super calls, the
// arguments object), each program run
// through the harness. tools/bench-js-compare times the same files beside node --jitless.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "vemla-safe/vemla_vm/engine/bytecode/vm/testing/harness.h"

namespace {

std::string program(const char* name) {
  std::ifstream in(std::string(ZW_SOURCE_DIR "/bench/js/es2015/") + name + ".js");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void vemla_run(benchmark::State& state, const char* name) {
  const std::string source = program(name);
  for (auto _ : state) {
    vemla::bytecode::testing::Harness h;
    std::string answer = h.run(source);
    if (answer.rfind("Uncaught", 0) == 0) {
      state.SkipWithError(answer.c_str());
      break;
    }
    benchmark::DoNotOptimize(answer);
  }
}

const char* const kPrograms[] = {"destructuring",    "spread",     "for_of_arrays", "class_private_fields", "arguments_object",
                                 "generator_for_of", "class_super"};

int register_all() {
  for (const char* name : kPrograms)
    benchmark::RegisterBenchmark((std::string(name) + "/vemla").c_str(), vemla_run, name)->Unit(benchmark::kMillisecond);
  return 0;
}
const int registered = register_all();

}  // namespace

BENCHMARK_MAIN();
