#pragma once
// A cost meter in milliseconds against a quota per sliding window of ten rotating buckets.
// Cost that does not fit into the window becomes debt (at most one quota) that is paid into the
// following buckets as they start, so a burst is spread over later windows instead of vanishing.
// Each engine has two: the CPU budget (script CPU time per tick) and the main-thread budget
// (layout-query host time and the estimated cost of DOM batches).
//
// All times are milliseconds of the engine's steady clock, passed in by the caller. The record
// is fixed-size, never allocates, and every operation is a bounded number of passes over the
// ten slots, whatever the configuration numbers are (0, negative or huge).
//
// The four numbers come straight from the application's configuration, so the constructor clamps
// them into the ranges below (NaN takes the low end); the getters give the clamped figures, and
// every limit text and deadline is built from those. A deferral therefore never waits more than
// one window, and a limit text never reads a negative or saturated figure.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace zw {

class CpuBudget {
 public:
  static constexpr int kBuckets = 10;
  // A run may take from 1 ms to 10 minutes of CPU time.
  static constexpr double kMinRunLimitMs = 1;
  static constexpr double kMaxRunLimitMs = 600000;
  // A window holds at least ten 1 ms buckets and lasts at most a day.
  static constexpr double kMinWindowMs = kBuckets;
  static constexpr double kMaxWindowMs = 86400000;
  // The quota lies in [0, window]; the throttle kill (0: never) waits at most a day.
  static constexpr double kMaxKillAfterMs = 86400000;
  // The layout queries of one task: past this many, or past this much time that the host's
  // queries blocked the renderer, the task's script stops.
  static constexpr int32_t kQueryCountLimit = 128;
  static constexpr double kQueryTimeLimitMs = 1000;

  // Either run now with the per-run CPU limit, or try again at `until_ms`.
  struct Decision {
    bool run;
    double run_limit_ms;  // when run
    double until_ms;      // when deferred
  };

  CpuBudget(double run_limit_ms, double quota_ms, double window_ms, double kill_after_ms);

  // Whether a tick of this name may run now. Only "bridge", "resize", "frame", "theme", "timer"
  // and "viewport" ticks can be deferred; every other tick always runs.
  Decision decide(std::string_view tick_name, double now_ms);
  // Charges a cost; what does not fit into the window becomes debt.
  void record(std::string_view tick_name, double cost_ms, double now_ms);
  // The window's sum plus the carried debt.
  double used(double now_ms);
  // Pays debt into the buckets that started since the last call.
  void settle(double now_ms);

  // The death text of an exceeded layout-query limit ("count", else the time text).
  static std::string query_limit_reason(std::string_view reason, std::string_view tick_name);
  // The budget part of a throttling report: "U ms of the Q ms per W ms budget used", the
  // main-thread budget's ending "main-thread budget used by layout queries and ops".
  static std::string budget_used_text(double used_ms, double quota_ms, double window_ms,
                                      bool main_thread);
  // The throttling report: "deferred ", the deferred ticks counted by name ("2 frames, 1 timer"),
  // ": " and the budget part.
  static std::string deferral_text(const std::map<std::string, int32_t, std::less<>>& counts,
                                   std::string_view budget_used);

  double run_limit_ms() const { return run_limit_ms_; }
  double quota_ms() const { return quota_ms_; }
  double window_ms() const { return window_ms_; }
  double bucket_ms() const { return bucket_ms_; }
  double kill_after_ms() const { return kill_after_ms_; }
  double debt_ms() const { return debt_ms_; }
  // Start of the current throttle period; negative when none began.
  double throttled_since() const { return throttled_since_; }
  double last_deferral() const { return last_deferral_; }

 private:
  double bucket_of(double now_ms) const;
  int slot_of(double bucket) const;
  double window_sum(double bucket) const;
  // Restarts the slot of `bucket` for it when the slot holds another bucket.
  int claim_slot(double bucket);

  double starts_[kBuckets];
  double used_[kBuckets];
  double run_limit_ms_;
  double quota_ms_;
  double window_ms_;
  double kill_after_ms_;
  double bucket_ms_;
  double debt_ms_ = 0;
  double last_bucket_;
  double throttled_since_ = -1;
  double last_deferral_ = -1;
};

}  // namespace zw
