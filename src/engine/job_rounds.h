#pragma once
// The promise jobs the engine runs after each task: at most kJobsPerRound pending jobs, then the
// bundle's "endTick"; another round while "endTick" answers "1" or jobs are still pending, at
// most kJobRounds in all. The bundle is told kJobRounds in its boot configuration ("jobRounds"),
// since its dispatch of an input event pauses after each listener for one round, and must run
// the listeners left before the rounds run out. The bundle tests' harness runs the same rounds.

namespace zwidget_engine {

inline constexpr int kJobRounds = 20;
inline constexpr int kJobsPerRound = 100;

}  // namespace zwidget_engine
