#pragma once
// A script run for the script-engine fuzz targets: the source runs in the shared fuzz agent under
// `heap_limit` bytes with a host that asks to stop at its `polls`-th interrupt poll, so that every
// program ends: with a completion, a thrown value or a termination.

#include <cstdint>
#include <string>

#include "vemla_fuzz_agent.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script.h"

namespace vemla::fuzzing {

struct StopAfterPolls final : HostHooks {
  uint64_t left = 0;
  bool check_interrupt() override { return left == 0 || --left == 0; }
};

inline void run_script_until_polls(const std::string& source, uint64_t polls, uint64_t heap_limit) {
  StopAfterPolls hooks;
  hooks.left = polls;
  run_in_fuzz_agent(
      hooks, [&](Agent& agent, GcScope& gc, Realm) { (void)script::run_script(agent, gc, source); }, heap_limit);
}

}  // namespace vemla::fuzzing
