#pragma once
// Engine: the script-side record of one widget engine. It lives on the engine's script thread
// ("widget.sandbox") and is touched nowhere else: the thread's scheduler hands it to every
// posted step. It boots the trusted sandbox bundle, runs the widget's scripts and ticks under
// CPU deadlines and the CPU quota, routes the bundle's host calls, fires timers, meters layout
// queries, gates SDK bridge calls and reports everything through the delegate.
//
// EngineShared: the part of an engine reached from other threads (the handle's callers and the
// answer paths of widget requests): the adjusted configuration, the platform, the delegate slot
// and the poster slot through which answers come back to the script thread.
//
// Reentrancy: a host call made by script while the engine uses its context reaches this record
// again on the same thread. No route keeps an iterator or reference into the record across a
// delegate call or a script call.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bundle_stamp/bundle_stamp.h"
#include "cpu_budget/cpu_budget.h"
#include "engine/config/config.h"
#include "engine/delegate.h"
#include "js/context/script_context.h"
#include "js/engine_platform.h"
#include "js/thread.h"
#include "sdk_policy/haptic_gate.h"

namespace zwidget_engine {

struct EngineShared {
  SandboxConfig config;  // adjusted; read-only after creation
  std::shared_ptr<zwidget::EnginePlatform> platform;

  std::shared_mutex delegate_mutex;
  std::shared_ptr<EngineDelegate> delegate;

  std::mutex poster_mutex;
  std::optional<zwidget_js::ThreadRef> poster;

  std::shared_ptr<EngineDelegate> current_delegate() {
    std::shared_lock lock(delegate_mutex);
    return delegate;
  }
};

// Numbers shared by the pieces of the engine (loop, reports, queries).
inline constexpr int kScriptLoopLimit = 1000;
// A Log's text is cut to this many bytes (an uncaught error's keeps its place at the end).
inline constexpr size_t kMaxLogBytes = 4000;
inline constexpr int kReportLimit = 20;
inline constexpr size_t kContextStackBytes = 0x600000;
inline constexpr size_t kMaxStorageCommitBytes = 98368;

class Engine final : public zwidget_js::ThreadState {
 public:
  Engine(std::string html, std::shared_ptr<EngineShared> shared,
         std::shared_ptr<const zw::SandboxResources> resources,
         std::shared_ptr<IntlProvider> intl, zwidget_js::ThreadRef self,
         zwidget_js::ContextFactory factory);
  ~Engine() override;
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Ends the widget: dies with the reason, then stops running script at its next interrupt
  // poll. Does nothing on a dead engine. Delegates may call it from any report.
  void stop(std::string_view reason);
  // The first death reports on_died and is final; later deaths do nothing.
  void die(std::string_view reason);
  // A job on the script thread threw: the widget ends with its engine-fault reason, the
  // helper and the other widgets go on.
  void job_failed(std::string_view what) override;

  // Steps posted by the handle.
  void boot();
  // Runs a tick, or keeps a copy of it while the boot has not finished.
  void take_tick(std::string_view name, std::string_view payload);
  // Tells the delegate that the viewport or theme tick of payload `seen` has run, so the
  // renderer may lay out what its listeners did with the change itself.
  void settle_media(std::string_view seen);
  void set_data_step(const zwidget_sdk_policy::CheckedWidgetData& data);
  void safe_area_step(const WidgetSafeArea& area);
  void content_safe_area_step(const WidgetContentSafeArea& area);
  void set_visible_step(bool visible);
  void press_began_step(double ms) { haptic_gate_.press_began(ms); }
  void press_ended_step(double ms) { haptic_gate_.press_ended(ms); }
  void charge_validator_step(double ms);
  void answer_step(int64_t id, bool wallet_call, WidgetAnswer answer);
  std::string probe_step(std::string_view expression);

  // Ticks (run on the script thread only).
  bool run_tick(std::string_view name, std::string_view payload);
  std::optional<std::string> dispatch(std::string_view name, std::string_view payload);
  void run_jobs();
  void run_script_loop();
  // An uncaught failure as its Log ("Uncaught ..." with its place) and its "script-error"
  // Diagnostic, or the death it means; a rejection nobody handled logs "Uncaught (in
  // promise) ..." (`in_promise`).
  void report_failure(const zwidget_js::ScriptFailure& failure, std::string_view context, bool in_promise = false);
  // Logs the rejections no handler took by the end of the job queue's run.
  void report_unhandled_rejections();
  void report(std::string_view kind, std::string_view text);
  void report_stats(bool force);
  void flush_deferred();

  // The bodies of __host and __hostBinary.
  zwidget_js::HostReply host_call(std::string_view method, std::string_view text);
  zwidget_js::HostReply host_binary();

  // Read access for the owner's tests and diagnostics.
  bool dead() const { return dead_; }
  bool visible() const { return visible_; }
  bool frame_pending() const { return frame_pending_; }
  const EngineStats& stats() const { return stats_; }
  const SandboxConfig& config() const { return shared_->config; }
  size_t timer_count() const { return timers_.size(); }
  std::string_view task_label() const { return label_; }
  double ops_cost_ms() const { return ops_cost_ms_; }
  int32_t query_count() const { return query_count_; }
  std::string boot_payload();

 private:
  struct Tick {
    std::string name;
    std::string payload;
  };

  double steady() { return shared_->platform->steady_seconds(); }
  double cpu() { return shared_->platform->thread_cpu_seconds(); }
  void arm_deadlines();
  void reset_task_fields();
  // The frame of the boot task and the "loaded" task.
  template <typename Work>
  void run_task(Work&& work);
  void run_boot_work();
  void account(double cpu_start);
  void schedule_flush(double at_seconds);
  void defer_tick(std::string_view name, std::string_view payload);
  void post_bridge_tick(std::string answer);

  // Host-call routes.
  std::string query(std::string_view text);
  void set_timer(std::string_view text);
  void clear_timer(int32_t id);
  void fire_timer(int32_t id);
  void bridge_call(std::string_view text);
  void request_gate(const zwidget_sdk_policy::RequestCall& request);
  void wallet_gate(const zwidget_sdk_policy::WalletCall& call, int64_t id);
  bool tap();
  std::string refusal_answer(int64_t id, std::string_view code, std::string_view reason,
                             std::string_view report_text);
  void send_request(int64_t id, const std::string& data, bool wallet);
  void storage_commit(std::string_view text);
  void report_storage_rejected(std::string_view text);
  void put_widget_data(zwidget_json::Json& object, const zwidget_sdk_policy::CheckedWidgetData& data);
  void count_ops(std::string_view text);

  std::string html_;
  std::shared_ptr<EngineShared> shared_;
  std::shared_ptr<const zw::SandboxResources> resources_;
  std::shared_ptr<IntlProvider> intl_;
  zwidget_js::ThreadRef self_;
  zwidget_js::ContextFactory factory_;
  // Host closures hold a weak copy: once this record is gone they answer nothing.
  std::shared_ptr<Engine*> alive_;

  std::unique_ptr<zwidget_js::ScriptContext> context_;
  std::shared_ptr<zwidget_js::Deadlines> deadlines_;
  bool context_busy_ = false;

  WidgetContentSafeArea content_safe_area_;
  WidgetSafeArea device_safe_area_;

  bool dead_ = false;
  bool booted_ = false;
  bool visible_;
  bool frame_pending_ = false;
  std::string label_ = "boot";
  double cpu_limit_ms_;
  double exempt_ms_ = 0;
  // The thread CPU the exempt span took: what the task's charge leaves out. The exempt span
  // itself is wall time, which on a busy machine exceeds the CPU the whole task used.
  double exempt_cpu_ms_ = 0;
  std::vector<Tick> early_ticks_;
  std::optional<std::string> pending_binary_;
  // The file name of each evaluated inline script by the context's number for its evaluation,
  // which the position of a later uncaught error names.
  std::map<uint32_t, std::string> script_names_;

  // Per task.
  int32_t query_count_ = 0;
  double query_ms_ = 0;
  std::string query_limit_reason_;
  double ops_cost_ms_ = 0;

  // Timers.
  std::map<int32_t, std::shared_ptr<zwidget_js::Scheduled>> timers_;
  bool timer_limit_reported_ = false;

  // Ticks and the quota.
  zw::CpuBudget cpu_budget_;
  zw::CpuBudget main_budget_;
  std::vector<Tick> deferred_ticks_;
  std::shared_ptr<zwidget_js::Scheduled> flush_job_;
  double flush_at_ = 0;
  double hidden_batch_at_ = 0;
  std::map<std::string, int32_t, std::less<>> deferral_counts_;
  double last_throttle_report_ms_ = -1e300;
  int32_t activation_ = 0;
  int32_t consumed_activation_ = 0;

  // Bridge calls.
  zwidget_sdk_policy::HapticGate haptic_gate_;
  bool request_in_flight_ = false;
  bool request_parked_ = false;
  std::optional<std::pair<std::string, int64_t>> parked_request_;
  bool in_flight_by_tap_ = false;
  std::optional<double> tap_answer_at_;
  std::optional<double> last_background_request_at_;
  int32_t rejected_reports_ = 0;
  int32_t preview_reports_ = 0;
  int32_t activation_reports_ = 0;
  int32_t request_blocked_reports_ = 0;
  int32_t storage_reports_ = 0;

  // Statistics.
  EngineStats stats_;
  double last_stats_at_ = -1e300;
  std::shared_ptr<zwidget_js::Scheduled> stats_job_;
};

// Helpers shared by the engine's files and its tests.
int32_t to_i32(double x);  // NaN and infinities 0, saturating, truncated toward zero
// (value, end) of a decimal integer after ASCII white space and an optional sign; saturating.
std::pair<int64_t, size_t> parse_int(std::string_view text);
std::string cut_bytes(std::string_view text, size_t n);

// The DOM operations ("op": keys) and canvas commands (entries of "cmds" arrays) of one batch
// text, counted in one pass without parsing it.
struct DomBatchCount {
  int64_t operations = 0;
  int64_t commands = 0;
};
DomBatchCount count_dom_batch(std::string_view text);

}  // namespace zwidget_engine
