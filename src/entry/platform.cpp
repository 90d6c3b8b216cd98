#include "entry/platform.h"

#include <sys/random.h>
#include <time.h>

#include <cerrno>

#include "base/fatal.h"
#include "base/zone_offset_cache.h"

namespace zwidget_entry {
namespace {

int64_t clock_nanos(clockid_t id) {
  timespec ts{};
  clock_gettime(id, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

double clock_seconds(clockid_t id) {
  timespec ts{};
  clock_gettime(id, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

}  // namespace

double platform_thread_cpu_seconds(void*) { return clock_seconds(CLOCK_THREAD_CPUTIME_ID); }

double platform_steady_seconds(void*) {
  return static_cast<double>(clock_nanos(CLOCK_MONOTONIC)) / 1e9;
}

int64_t platform_steady_micros(void*) { return clock_nanos(CLOCK_MONOTONIC) / 1000; }

int32_t platform_time_zone_offset(void*, int64_t seconds) {
  // The zone is the process's, loaded before the lockdown and never changed after it, so one memo
  // per calling thread serves every context on it without a lock; it only ever calls
  // localtime_r, which reads no file once the zone is loaded.
  thread_local zw::ZoneOffsetCache memo;
  return memo.offset_at(seconds, [](int64_t s) {
    const time_t t = static_cast<time_t>(s);
    tm local{};
    if (localtime_r(&t, &local) == nullptr) return int32_t{0};
    return static_cast<int32_t>(local.tm_gmtoff);
  });
}

void platform_random(void*, uint8_t* bytes, size_t length) {
  // getrandom() needs no descriptor, so it keeps working after the lockdown.
  while (length > 0) {
    ssize_t n = getrandom(bytes, length, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      zw::fatal("the system random source failed");
    }
    bytes += n;
    length -= static_cast<size_t>(n);
  }
}

}  // namespace zwidget_entry
