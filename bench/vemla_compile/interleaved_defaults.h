// The compile benchmarks' shared entry: five repetitions of every row, interleaved in a random
// order so that a change in the machine's load falls on every engine alike, aggregates only (the
// median is the figure to read). The defaults come first, so the same flags given on the command
// line override them.
#pragma once

#include <benchmark/benchmark.h>

#include <vector>

namespace zw_bench {

inline int run_interleaved(int argc, char** argv) {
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
