#pragma once
// Points of the monotonic clock with nanosecond resolution, and the clock seam the scheduler
// reads them from (tests drive a fake clock and never sleep).

#include <atomic>
#include <compare>
#include <cstdint>

namespace zwidget_js {

struct Instant {
  int64_t seconds = 0;
  uint32_t nanos = 0;  // 0 to 999,999,999
  friend auto operator<=>(const Instant&, const Instant&) = default;
};

class MonotonicClock {
 public:
  virtual ~MonotonicClock() = default;
  virtual Instant now() = 0;
};

// CLOCK_MONOTONIC.
class SystemMonotonicClock final : public MonotonicClock {
 public:
  Instant now() override;
  static SystemMonotonicClock& instance();
};

// A clock that moves only when told to; safe to read from any thread.
class FakeMonotonicClock final : public MonotonicClock {
 public:
  Instant now() override {
    int64_t ns = nanos_.load(std::memory_order_acquire);
    return {ns / 1000000000, static_cast<uint32_t>(ns % 1000000000)};
  }
  void advance_nanos(int64_t ns) { nanos_.fetch_add(ns, std::memory_order_acq_rel); }
  void advance(double seconds) { advance_nanos(static_cast<int64_t>(seconds * 1e9)); }

 private:
  std::atomic<int64_t> nanos_{0};
};

}  // namespace zwidget_js
