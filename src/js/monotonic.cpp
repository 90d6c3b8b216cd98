/*
 * Reads the kernel's monotonic clock into an Instant, through a stateless object shared
 * process-wide.
 */
#include "js/monotonic.h"

#include <time.h>

namespace zwidget_js {

Instant SystemMonotonicClock::now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return {static_cast<int64_t>(ts.tv_sec), static_cast<uint32_t>(ts.tv_nsec)};
}

SystemMonotonicClock& SystemMonotonicClock::instance() {
  // Built on the first call; concurrent first callers wait for it.
  static SystemMonotonicClock clock;
  return clock;
}

}  // namespace zwidget_js
