#include "entry/platform.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <thread>
#include <vector>

#include "entry/lockdown.h"

#include <cstdint>
#include <cstdlib>

namespace {

int32_t zone_answer(int64_t seconds) {
  const time_t t = static_cast<time_t>(seconds);
  tm local{};
  if (localtime_r(&t, &local) == nullptr) return 0;
  return static_cast<int32_t>(local.tm_gmtoff);
}

// The platform's offsets (memoized per thread) equal the zone's own at every second around its
// changes, however the questions jump between years: New York's spring-forward and fall-back
// instants of 1950, 2024 and 2090 (the last from the zone's rule past its table), and the far
// ends of the time values.
TEST(PlatformTimeZoneOffset, AnswersAsTheZoneAtItsChanges) {
  setenv("TZ", "America/New_York", 1);
  tzset();
  // 2024-03-10T07:00Z and 2024-11-03T06:00Z; 1950-04-30T07:00Z and 1950-09-24T06:00Z;
  // 2090-03-12T07:00Z and 2090-11-05T06:00Z.
  const int64_t changes[] = {1710054000, 1730613600, -620323200, -608320800, 3792978000, 3813537600};
  for (int round = 0; round < 2; ++round) {
    for (int64_t c : changes) {
      for (int64_t d : {int64_t{-86400}, int64_t{-3601}, int64_t{-1}, int64_t{0}, int64_t{1}, int64_t{3599}, int64_t{90000}}) {
        ASSERT_EQ(zwidget_entry::platform_time_zone_offset(nullptr, c + d), zone_answer(c + d)) << c + d;
      }
    }
  }
  for (int64_t far : {int64_t{-8'640'000'000'000}, int64_t{8'640'000'000'000}, INT64_MIN, INT64_MAX}) {
    EXPECT_EQ(zwidget_entry::platform_time_zone_offset(nullptr, far), zone_answer(far)) << far;
  }
  unsetenv("TZ");
  tzset();
}

// After the lockdown (no file can be opened) the offsets still come, memoized on a table made
// after it, equal to those read before it: Berlin across its changes of 1945, 1980 and 2300.
TEST(PlatformTimeZoneOffset, KeepsAnsweringAfterTheLockdown) {
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    std::vector<int64_t> instants;
    for (int64_t base : {int64_t{-780000000}, int64_t{323000000}, int64_t{10414000000}}) {
      for (int64_t k = 0; k < 400; ++k) instants.push_back(base + k * 86400 + (k * 7919) % 86400);
    }
    std::vector<int32_t> before;
    for (int64_t s : instants) before.push_back(zone_answer(s));
    if (!zwidget_entry::lockdown_process().empty()) _exit(90);
    // A new thread: its memo is made after the lockdown.
    int failures = 0;
    std::thread asker([&] {
      for (size_t round = 0; round < 2; ++round) {
        for (size_t i = 0; i < instants.size(); ++i) {
          const size_t j = (i * 7 + round) % instants.size();
          if (zwidget_entry::platform_time_zone_offset(nullptr, instants[j]) != before[j]) ++failures;
        }
      }
    });
    asker.join();
    _exit(failures == 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
