#include "cpu_budget/cpu_budget.h"

#include <cmath>
#include <limits>

namespace zw {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// The debt loop looks at most this many buckets past the last one seen.
constexpr int kDebtHorizon = 20;

bool deferrable(std::string_view name) {
  return name == "bridge" || name == "resize" || name == "frame" || name == "theme" ||
         name == "timer" || name == "viewport";
}

// A figure of a limit text: truncated toward zero and saturating at int's bounds, NaN as 0.
std::string decimal(double x) {
  if (std::isnan(x)) return "0";
  if (x >= 2147483647.0) return "2147483647";
  if (x <= -2147483648.0) return "-2147483648";
  return std::to_string(static_cast<int32_t>(x));
}

// `x` within [low, high]; NaN gives `low`.
double clamp(double x, double low, double high) {
  if (!(x >= low)) return low;
  return x > high ? high : x;
}

}  // namespace

CpuBudget::CpuBudget(double run_limit_ms, double quota_ms, double window_ms, double kill_after_ms)
    : run_limit_ms_(clamp(run_limit_ms, kMinRunLimitMs, kMaxRunLimitMs)),
      window_ms_(clamp(window_ms, kMinWindowMs, kMaxWindowMs)),
      kill_after_ms_(clamp(kill_after_ms, 0, kMaxKillAfterMs)),
      bucket_ms_(window_ms_ / kBuckets),
      last_bucket_(-kInf) {
  quota_ms_ = clamp(quota_ms, 0, window_ms_);
  for (int i = 0; i < kBuckets; ++i) {
    starts_[i] = -kInf;
    used_[i] = 0;
  }
}

double CpuBudget::bucket_of(double now_ms) const { return std::floor(now_ms / bucket_ms_); }

int CpuBudget::slot_of(double bucket) const {
  const double slot = std::fmod(std::fmod(bucket, kBuckets) + kBuckets, kBuckets);
  if (!(slot >= 0 && slot < kBuckets)) return 0;  // NaN and infinities
  return static_cast<int>(slot);
}

double CpuBudget::window_sum(double bucket) const {
  const double first_start = (bucket - (kBuckets - 1)) * bucket_ms_;
  double sum = 0;
  for (int i = 0; i < kBuckets; ++i) {
    if (starts_[i] >= first_start) sum += used_[i];
  }
  return sum;
}

int CpuBudget::claim_slot(double bucket) {
  const int slot = slot_of(bucket);
  const double start = bucket * bucket_ms_;
  if (starts_[slot] != start) {
    starts_[slot] = start;
    used_[slot] = 0;
  }
  return slot;
}

void CpuBudget::settle(double now_ms) {
  // 1. The bucket of now.
  const double k = bucket_of(now_ms);
  // 2. Pay debt into the buckets that started since the last call, at most twenty of them.
  if (debt_ms_ > 0) {
    const double limit = std::fmin(last_bucket_ + kDebtHorizon, k);
    double c = last_bucket_ + 1;
    for (int pass = 0; pass < kDebtHorizon && c <= limit && (pass == 0 || debt_ms_ > 0); ++pass) {
      const double room = std::fmin(quota_ms_ - window_sum(c), debt_ms_);
      if (room > 0) {
        used_[claim_slot(c)] += room;
        debt_ms_ -= room;
      }
      c += 1;
    }
    // 3. Debt older than twenty buckets is forgiven.
    if (k > last_bucket_ + kDebtHorizon) debt_ms_ = 0;
  }
  if (k > last_bucket_) last_bucket_ = k;
}

void CpuBudget::record(std::string_view, double cost_ms, double now_ms) {
  settle(now_ms);
  const double k = bucket_of(now_ms);
  const int slot = claim_slot(k);
  if (cost_ms > 0) {
    const double room = std::fmax(quota_ms_ - window_sum(k) - debt_ms_, 0);
    const double take = std::fmin(room, cost_ms);
    used_[slot] += take;
    debt_ms_ = std::fmin(cost_ms + debt_ms_ - take, quota_ms_);
  }
}

double CpuBudget::used(double now_ms) {
  settle(now_ms);
  return window_sum(bucket_of(now_ms)) + debt_ms_;
}

CpuBudget::Decision CpuBudget::decide(std::string_view tick_name, double now_ms) {
  // 1. Settle, then what the quota leaves.
  settle(now_ms);
  const double k = bucket_of(now_ms);
  const double left = quota_ms_ - (window_sum(k) + debt_ms_);
  // 2. A tick that cannot wait, or quota left: it runs.
  if (!deferrable(tick_name) || left > 0) return {true, run_limit_ms_, 0};
  // 3.1 A gap longer than a window starts a new throttle period.
  if (throttled_since_ < 0 || now_ms - last_deferral_ > window_ms_) throttled_since_ = now_ms;
  // 3.2 Note the deferral.
  last_deferral_ = now_ms;
  // 3.3 The oldest charged bucket of the current window.
  const double first_start = (k - (kBuckets - 1)) * bucket_ms_;
  double oldest = kInf;
  for (int i = 0; i < kBuckets; ++i) {
    if (starts_[i] >= first_start && used_[i] > 0 && starts_[i] < oldest) oldest = starts_[i];
  }
  // 3.4 Defer until the oldest charged bucket leaves the window, or one bucket on.
  double until = std::isinf(oldest) ? now_ms + bucket_ms_ : oldest + window_ms_;
  if (!(until > now_ms)) until = now_ms + bucket_ms_;
  return {false, 0, until};
}

std::string CpuBudget::query_limit_reason(std::string_view reason, std::string_view tick_name) {
  std::string text;
  if (reason == "count") {
    text = "Layout query limit exceeded: more than " + std::to_string(kQueryCountLimit) +
           " layout queries in one ";
  } else {
    text = "Layout query limit exceeded: host queries blocked the renderer for more than " +
           decimal(kQueryTimeLimitMs) + " ms in one ";
  }
  text.append(tick_name);
  text += " task";
  return text;
}

std::string CpuBudget::budget_used_text(double used_ms, double quota_ms, double window_ms,
                                        bool main_thread) {
  return decimal(used_ms) + " ms of the " + decimal(quota_ms) + " ms per " + decimal(window_ms) +
         (main_thread ? " ms main-thread budget used by layout queries and ops"
                      : " ms budget used");
}

std::string CpuBudget::deferral_text(const std::map<std::string, int32_t, std::less<>>& counts,
                                     std::string_view budget_used) {
  std::string list;
  for (const auto& [tick, count] : counts) {
    if (!list.empty()) list += ", ";
    list += std::to_string(count) + " " + tick + (count == 1 ? "" : "s");
  }
  return "deferred " + list + ": " + std::string(budget_used);
}

}  // namespace zw
