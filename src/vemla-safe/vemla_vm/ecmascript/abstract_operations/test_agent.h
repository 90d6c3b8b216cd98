#pragma once
// Test support: an agent whose host stops scripts on request, with makers of primitive values
// and the "Kind: message" text of a failed result.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/ecmascript/types/symbol.h"

namespace vemla::testing_support {

struct StopHooks : HostHooks {
  bool stop = false;
  // The host's questions so far; from the `stop_at`-th on it asks to stop (0: never by count).
  uint64_t checks = 0;
  uint64_t stop_at = 0;
  // Whether finalization cleanup jobs are kept and run with the promise jobs (default: dropped).
  bool run_cleanups = false;
  bool check_interrupt() override {
    ++checks;
    return stop || (stop_at != 0 && checks >= stop_at);
  }
  void enqueue_finalization_registry_cleanup_job(Agent& agent, Job job) override {
    if (run_cleanups) enqueue_promise_job(agent, std::move(job));
  }
  bool runs_finalization_cleanup_jobs() const override { return run_cleanups; }
};

class AgentTest : public testing::Test {
 protected:
  StopHooks hooks;
  GcAgent gc{{}, hooks};
  Agent& agent = gc.agent();
  Heap& heap = agent.heap();

  Value str(std::string_view text) { return String::from_str(heap, text).value(); }
  Value num(double x) { return Number::from_f64(heap, x).value(); }
  Value symbol() { return Value::heap(ValueTag::Symbol, symbols::create(heap, std::nullopt).id()); }
  template <typename T>
  std::string error_of(const JsResult<T>& r) {
    if (r) return "no error";
    return std::string(error_kind_name(r.error().kind)) + ": " + agent.error_message(r.error());
  }
};

}  // namespace vemla::testing_support
