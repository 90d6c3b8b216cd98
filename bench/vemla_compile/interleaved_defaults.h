// The compile benchmarks' shared entry: five repetitions of every row, interleaved in a random
// order so that a change in the machine's load falls on every engine alike, aggregates only (the
// median is the figure to read). The defaults come first, so the same flags given on the command
// line override them.
//
// Memory that one iteration frees stays in the process for the next, for every engine alike.
// With glibc's sliding thresholds the top of the heap went back to the system after an iteration
// or not depending on whose blocks happened to lie above it, so a row meant to reuse memory paid a
// page fault for every page it touched in some runs (a hundred times as many faults, a quarter
// more time) and none in others. The rows named fresh_memory hand it back themselves.
#pragma once

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <vector>

namespace zw_bench {

inline int run_interleaved(int argc, char** argv) {
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  std::vector<char*> args{argv[0]};
  static char repetitions[] = "--benchmark_repetitions=5";
  static char interleaving[] = "--benchmark_enable_random_interleaving=true";
  static char aggregates[] = "--benchmark_report_aggregates_only=true";
  args.insert(args.end(), {repetitions, interleaving, aggregates});
  args.insert(args.end(), argv + 1, argv + argc);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace zw_bench
