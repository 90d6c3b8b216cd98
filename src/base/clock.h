#pragma once
// A clock seam: timed behaviour (rate limits, budgets, timers, waits) reads time through this
// interface so that tests drive it with a FakeClock and never sleep.

#include <cstdint>

namespace zw {

class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic seconds since an arbitrary origin.
  virtual double steady_seconds() = 0;
  // CPU seconds consumed by the calling thread.
  virtual double thread_cpu_seconds() = 0;
};

// The process's real clocks (CLOCK_MONOTONIC and CLOCK_THREAD_CPUTIME_ID).
class SystemClock final : public Clock {
 public:
  double steady_seconds() override;
  double thread_cpu_seconds() override;
  static SystemClock& instance();
};

// A clock that moves only when told to.
class FakeClock final : public Clock {
 public:
  double steady_seconds() override { return steady_; }
  double thread_cpu_seconds() override { return cpu_; }
  void advance(double seconds) { steady_ += seconds; }
  void advance_cpu(double seconds) { cpu_ += seconds; }
  void set(double steady, double cpu) { steady_ = steady; cpu_ = cpu; }

 private:
  double steady_ = 0;
  double cpu_ = 0;
};

}  // namespace zw
