/*
 * Reads the system's monotonic and per-thread CPU clocks as seconds in a double.
 */
#include "base/clock.h"

#include <time.h>

namespace zw {

static double read_clock(clockid_t id) {
  timespec ts{};
  clock_gettime(id, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double SystemClock::steady_seconds() { return read_clock(CLOCK_MONOTONIC); }
double SystemClock::thread_cpu_seconds() { return read_clock(CLOCK_THREAD_CPUTIME_ID); }

SystemClock& SystemClock::instance() {
  // Built on first use, and only once even when threads race here.
  static SystemClock clock;
  return clock;
}

}  // namespace zw
