// Runs one script file through the interpreter harness, then the promise jobs it queued, and
// prints its answer (or the uncaught error of a job); with --time,
// prints the run's wall time in milliseconds on the standard error stream as well. The runner
// of tools/bench-js-compare.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "vemla-safe/vemla_vm/engine/bytecode/vm/testing/harness.h"

int main(int argc, char** argv) {
  bool time = false;
  vemla::bytecode::testing::HarnessOptions options;
  const char* path = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::printf("usage: vemla_vm_run [--time] [--generic] FILE.js\n"
                  "  --generic  inline tiers, caches, sites and inline calls off\n");
      return 0;
    }
    if (std::strcmp(argv[i], "--time") == 0) {
      time = true;
    } else if (std::strcmp(argv[i], "--generic") == 0) {
      options.tiers = vemla::bytecode::VmTiers{false, false, false, false};
    } else if (argv[i][0] == '-' || path) {
      std::fprintf(stderr, "usage: vemla_vm_run [--time] [--generic] FILE.js\n");
      return 2;
    } else {
      path = argv[i];
    }
  }
  if (!path) {
    std::fprintf(stderr, "usage: vemla_vm_run [--time] [--generic] FILE.js\n");
    return 2;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "vemla_vm_run: cannot read %s: %s\n", path, std::strerror(errno));
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  vemla::bytecode::testing::Harness h(options);
  auto start = std::chrono::steady_clock::now();
  std::string answer = h.run(text.str());
  if (answer.rfind("Uncaught", 0) != 0) {
    std::string jobs = h.run_jobs();
    if (!jobs.empty()) answer = jobs;
  }
  auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("%s\n", answer.c_str());
  if (time) std::fprintf(stderr, "%.3f\n", ms);
  return answer.rfind("Uncaught", 0) == 0 ? 1 : 0;
}
