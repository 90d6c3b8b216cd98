#pragma once
// HostHooks: the engine's interface to its host, in a fixed slot order. The host passes it to
// GcAgent by reference and keeps owning it. Every operation has a default, the behaviour of a
// host that has nothing to add: no interrupts, no memory count of its own, UTC, compiling strings
// allowed, promise jobs kept in a queue that run_queued_jobs drains, cleanup jobs dropped (so
// FinalizationRegistry callbacks never run), no module loading.
//
// Slots 5, 6 and 8 (a yes/no question and two notifications the engine never calls) are left out.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/execution/execution_context.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/job.h"

namespace vemla {

class Agent;

// HostPromiseRejectionTracker's operation.
enum class PromiseRejectionOperation : uint8_t { Reject, Handle };

class HostHooks {
 public:
  virtual ~HostHooks() = default;
  // Slot 0: a name for diagnostics.
  virtual const char* debug_name() const { return "HostHooks"; }
  // Slot 1: true asks the engine to stop the running script (polled every 0x800 work units).
  virtual bool check_interrupt() { return false; }
  // Slot 2: the host's count of the engine's memory, when it keeps one.
  virtual std::optional<uint64_t> allocated_bytes() { return std::nullopt; }
  // Slot 3: the local time zone's offset in seconds east of UTC (daylight-saving time included) at
  // the instant `epoch_seconds` seconds after the epoch. Called on the script thread; never fails.
  virtual int32_t local_time_zone_offset(int64_t /*epoch_seconds*/) { return 0; }
  // Slot 4 (HostEnsureCanCompileStrings): ok, or the error eval and the Function constructors
  // throw before compiling source text.
  virtual JsResult<void> ensure_can_compile_strings(Agent& /*agent*/, Realm /*callee_realm*/) { return zw::Ok(); }
  // Slot 7 (HostEnqueuePromiseJob): the host runs the job later with Job::run.
  virtual void enqueue_promise_job(Agent& /*agent*/, Job job) { promise_jobs_.push_back(std::move(job)); }
  // Slot 9 (HostEnqueueFinalizationRegistryCleanupJob): dropped unless the host overrides it.
  virtual void enqueue_finalization_registry_cleanup_job(Agent& /*agent*/, Job /*job*/) {}
  // Whether this host runs the cleanup jobs it is handed. The default drops them; the collector
  // then releases the held values of dead targets at once and makes no jobs, so a registry's list
  // cannot grow for jobs that never run.
  virtual bool runs_finalization_cleanup_jobs() const { return false; }
  // Slot 10 (HostPromiseRejectionTracker).
  virtual void promise_rejection_tracker(Agent& /*agent*/, Value /*promise*/, PromiseRejectionOperation /*op*/) {}
  // Slot 11 (HostLoadImportedModule): the host loads request `request` (the module layer's
  // ModuleRequest handle) of `referrer`, now or later, and answers through the module layer's
  // finish_loading_imported_module with the same referrer, request and `payload`. False refuses
  // the request: the module layer finishes it with TypeError "modules cannot be imported here".
  // The default refuses every import.
  virtual bool load_imported_module(Agent& /*agent*/, ScriptOrModule /*referrer*/, uint32_t /*request*/,
                                    std::shared_ptr<void> /*host_defined*/, uint32_t /*payload*/) {
    return false;
  }
  // Slot 12 (HostGetSupportedImportAttributes).
  virtual std::vector<std::string_view> get_supported_import_attributes() { return {}; }
  // Slot 13 (HostGetImportMetaProperties): key and value pairs.
  virtual std::vector<std::pair<Value, Value>> get_import_meta_properties(Agent& /*agent*/, SourceTextModule /*module*/) {
    return {};
  }
  // Slot 14 (HostFinalizeImportMeta).
  virtual void finalize_import_meta(Agent& /*agent*/, Value /*import_meta*/, SourceTextModule /*module*/) {}
  // Slot 15: the host's own data (Agent::get_host_data).
  virtual void* host_data() { return nullptr; }

  // The default promise-job queue: runs queued jobs in order, including the jobs they queue,
  // until none is left or one answers an error (a termination), which is returned.
  JsResult<void> run_queued_jobs(Agent& agent, GcScope& gc);
  size_t queued_job_count() const { return promise_jobs_.size(); }
  // The default queue while run_queued_jobs is running one of its jobs (which, once its work is
  // done, is followed by nothing but the next job) and the agent's context stack is as high as
  // when that job began (`contexts`: the work is the job's own, not a nested run's), else null.
  // A job's work may take the jobs queued after it and run them itself, in order, when it has
  // nothing left to do between them: the drain would have run the same jobs in the same order.
  JobQueue* queue_while_draining(size_t contexts) {
    return draining_ && contexts == drain_contexts_ ? &promise_jobs_ : nullptr;
  }
  // How many runs of run_queued_jobs are open (one inside a job of another counts twice).
  size_t drain_depth() const { return drain_depth_; }
  // Set while a job's work runs the queued jobs itself (see queue_while_draining): a call of
  // run_queued_jobs meanwhile (a host function called by one of those jobs) leaves the jobs to
  // that work, which runs them next, in order.
  void set_running_queued_jobs_in_place(bool in_place) { in_place_ = in_place; }
  // Drops every queued job (the agent does this before its heap goes, since the hooks outlive it).
  void drop_queued_jobs() { promise_jobs_.clear(); }

 private:
  JobQueue promise_jobs_;
  bool draining_ = false;
  size_t drain_contexts_ = 0;
  size_t drain_depth_ = 0;
  bool in_place_ = false;
};

}  // namespace vemla
