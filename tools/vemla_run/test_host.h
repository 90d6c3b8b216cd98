#pragma once
// The host of vemla-run and of the conformance runs: host hooks with a processor-time deadline, and
// the test globals it installs in a realm — print, and $262 with createRealm, evalScript, gc,
// global and detachArrayBuffer. Not the embedding layer's hooks: a shell of its own.

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/zone_offset_cache.h"
#include "module_host.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla_run {

struct TestHooks final : vemla::HostHooks {
  // Processor seconds of this process after which the script is interrupted: processor time, not
  // wall-clock time, so a verdict does not depend on how loaded the machine is.
  // The wall clock is read first (cheap): processor time never runs ahead of it in this
  // single-threaded shell, so the processor clock is read only once the wall clock has passed.
  std::optional<double> cpu_deadline;
  std::chrono::steady_clock::time_point wall_deadline;
  // Imports load files through it; without it every import is refused.
  FileModuleLoader* modules = nullptr;
  bool check_interrupt() override {
    return cpu_deadline && std::chrono::steady_clock::now() >= wall_deadline && process_cpu_seconds() >= *cpu_deadline;
  }
  static double process_cpu_seconds();
  // The offset of the zone that TZ names (read once, with tzset, when the hooks are made). The
  // answers are memoized over the spans where they are known to hold: a date's getters and
  // setters ask for instants close together.
  int32_t local_time_zone_offset(int64_t epoch_seconds) override;
  zw::ZoneOffsetCache zone_offsets;
  TestHooks();
  // Cleanup jobs of finalization registries run with the promise jobs, in the order they come.
  void enqueue_finalization_registry_cleanup_job(vemla::Agent& agent, vemla::Job job) override {
    enqueue_promise_job(agent, std::move(job));
  }
  bool runs_finalization_cleanup_jobs() const override { return true; }
  // The promises rejected with no handler yet, in the order of their rejection (rooted: a
  // collection may renumber them); what is left at the end of a run is unhandled.
  std::vector<vemla::Global> unhandled_rejections;
  void promise_rejection_tracker(vemla::Agent& agent, vemla::Value promise,
                                 vemla::PromiseRejectionOperation op) override;
  // Releases the roots of the tracked promises (before the agent goes).
  void drop_rejections(vemla::Heap& heap);
  bool load_imported_module(vemla::Agent& agent, vemla::ScriptOrModule referrer, uint32_t request,
                            std::shared_ptr<void> /*host_defined*/, uint32_t payload) override {
    if (!modules) return false;
    modules->load(agent, referrer, request, payload);
    return true;
  }
};

// Defines print and $262 on the global object of the running realm.
vemla::JsResult<void> install_test_globals(vemla::Agent& agent, vemla::GcScope& gc);

// "<Name>: <message>" of a thrown value (the name and message of an error object, the engine
// error's kind and text, or the ToString of any other value).
std::string describe_thrown(vemla::Agent& agent, vemla::GcScope& gc, const vemla::JsError& error);

}  // namespace vemla_run
