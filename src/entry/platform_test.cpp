#include "entry/platform.h"

#include <gtest/gtest.h>
#include <time.h>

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

}  // namespace
