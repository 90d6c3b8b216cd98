// Time values and calendar arithmetic: the integer days-from-civil fields against ECMAScript's own
// double formulas over the whole time-value range, MakeDay/MakeTime/TimeClip rows, and LocalTime
// and UTC through a scripted host offset (whole minutes, the earlier instant of a repeated hour,
// the offset before a skipped one).
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/date_objects/time_value.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <random>

#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/date_objects/date_test_support.h"

namespace vemla {
namespace {

using namespace date_prototype;

// ECMAScript's formulas (21.4.1), in double arithmetic, as the reference.
namespace reference {
double modulo(double a, double n) {
  double r = std::fmod(a, n);
  return r < 0 ? r + n : r;
}
double day_from_year(double y) {
  return 365 * (y - 1970) + std::floor((y - 1969) / 4) - std::floor((y - 1901) / 100) + std::floor((y - 1601) / 400);
}
double time_from_year(double y) { return kMsPerDay * day_from_year(y); }
double year_from_time(double t) {
  double y = std::floor(t / (kMsPerDay * 365.2425)) + 1970;
  while (time_from_year(y) > t) --y;
  while (time_from_year(y + 1) <= t) ++y;
  return y;
}
bool in_leap_year(double y) { return (std::fmod(y, 4) == 0 && std::fmod(y, 100) != 0) || std::fmod(y, 400) == 0; }
int month_from_time(double t) {
  const double d = std::floor(t / kMsPerDay) - day_from_year(year_from_time(t));
  const int leap = in_leap_year(year_from_time(t)) ? 1 : 0;
  const int ends[12] = {31, 59 + leap, 90 + leap, 120 + leap, 151 + leap, 181 + leap,
                        212 + leap, 243 + leap, 273 + leap, 304 + leap, 334 + leap, 365 + leap};
  for (int m = 0; m < 12; ++m)
    if (d < ends[m]) return m;
  return 11;
}
int date_from_time(double t) {
  const double d = std::floor(t / kMsPerDay) - day_from_year(year_from_time(t));
  const int leap = in_leap_year(year_from_time(t)) ? 1 : 0;
  const int starts[12] = {0, 31, 59 + leap, 90 + leap, 120 + leap, 151 + leap,
                          181 + leap, 212 + leap, 243 + leap, 273 + leap, 304 + leap, 334 + leap};
  return static_cast<int>(d) - starts[month_from_time(t)] + 1;
}
}  // namespace reference

void expect_fields_match(double t) {
  const CivilFields f = civil_fields(t);
  ASSERT_EQ(f.year, reference::year_from_time(t)) << t;
  ASSERT_EQ(f.month, reference::month_from_time(t)) << t;
  ASSERT_EQ(f.date, reference::date_from_time(t)) << t;
  ASSERT_EQ(f.week_day, reference::modulo(std::floor(t / kMsPerDay) + 4, 7)) << t;
  ASSERT_EQ(f.hour, reference::modulo(std::floor(t / 3600000), 24)) << t;
  ASSERT_EQ(f.minute, reference::modulo(std::floor(t / 60000), 60)) << t;
  ASSERT_EQ(f.second, reference::modulo(std::floor(t / 1000), 60)) << t;
  ASSERT_EQ(f.millisecond, reference::modulo(t, 1000)) << t;
  ASSERT_EQ(day_within_year(t), std::floor(t / kMsPerDay) - reference::day_from_year(f.year)) << t;
}

TEST(TimeValue, IntegerCalendarEqualsTheStandardFormulasOverTheRange) {
  // Every day of 2,000 years around the epoch and of the first and last years of the range, at
  // a time of day that walks through the day.
  for (double d = -400000; d <= 400000; ++d) expect_fields_match(d * kMsPerDay + std::fmod(d * 7919, kMsPerDay));
  for (double d = 0; d < 800; ++d) {
    expect_fields_match(-kMaxTimeValue + d * kMsPerDay + 1);
    expect_fields_match(kMaxTimeValue - d * kMsPerDay - 1);
  }
  // Random instants over the whole range, and the last millisecond of each random day.
  std::mt19937_64 rng(49);
  std::uniform_int_distribution<int64_t> any(-8640000000000000, 8640000000000000);
  for (int i = 0; i < 300000; ++i) {
    const double t = static_cast<double>(any(rng));
    expect_fields_match(t);
    expect_fields_match(std::floor(t / kMsPerDay) * kMsPerDay - 1);
  }
  expect_fields_match(kMaxTimeValue);
  expect_fields_match(-kMaxTimeValue);
}

TEST(TimeValue, DaysFromCivilEqualsMakeDay) {
  for (int64_t y = -271821; y <= 275760; y += 997) {
    for (unsigned m = 1; m <= 12; ++m) {
      ASSERT_EQ(static_cast<double>(days_from_civil(y, m, 1)), make_day(double(y), m - 1.0, 1)) << y << "-" << m;
    }
  }
}

// MakeDay by the standard's steps in doubles: the day of the year ym + floor(m / 12) whose month
// m modulo 12 starts, plus dt - 1.
double reference_make_day(double y, double m, double dt) {
  const double ym = y + std::floor(m / 12);
  const int mn = static_cast<int>(reference::modulo(m, 12));
  const int leap = reference::in_leap_year(ym) ? 1 : 0;
  const int starts[12] = {0, 31, 59 + leap, 90 + leap, 120 + leap, 151 + leap,
                          181 + leap, 212 + leap, 243 + leap, 273 + leap, 304 + leap, 334 + leap};
  return reference::day_from_year(ym) + starts[mn] + dt - 1;
}

TEST(TimeValue, MakeDayEqualsTheStandardStepsOnBothSidesOfItsIntegerPath) {
  // Months far outside 0..11 both ways, dates far past a month's end and below 1, and years at
  // and past the size the integer arithmetic takes (1e8 years, 1e9 months, 1e15 days).
  const double years[] = {-271821, -100000, -1, 0, 1, 1600, 1900, 1969, 1970, 2000, 2024, 275760,
                          99999999, -99999999, 1e8, -1e8, 3e8};
  const double months[] = {-1e9 + 1, -1e9, -1200001, -25, -13, -12, -1, 0, 1, 11, 12, 13, 24, 1200001, 1e9 - 1, 1e9};
  const double dates[] = {-1e15, -1e15 + 1, -400, 0, 1, 29, 31, 32, 366, 1e6, 1e15 - 1, 1e15};
  for (double y : years) {
    for (double m : months) {
      for (double dt : dates) {
        ASSERT_EQ(make_day(y, m, dt), reference_make_day(y, m, dt)) << y << " " << m << " " << dt;
      }
    }
  }
}

TEST(TimeValue, FieldsOfKnownInstants) {
  struct Case {
    double t;
    int32_t year;
    int month, date, week_day, hour, minute, second, ms, day_in_year;
  };
  const Case cases[] = {
      {0, 1970, 0, 1, 4, 0, 0, 0, 0, 0},
      {-1, 1969, 11, 31, 3, 23, 59, 59, 999, 364},
      {8.64e15, 275760, 8, 13, 6, 0, 0, 0, 0, 256},
      {-8.64e15, -271821, 3, 20, 2, 0, 0, 0, 0, 109},
      {1709164800000, 2024, 1, 29, 4, 0, 0, 0, 0, 59},   // 29 February 2024
      {-2203891200000, 1900, 2, 1, 4, 0, 0, 0, 0, 59},   // 1 March 1900: not a leap year
      {951782400000, 2000, 1, 29, 2, 0, 0, 0, 0, 59},    // 29 February 2000: a leap year
  };
  for (const Case& c : cases) {
    const CivilFields f = civil_fields(c.t);
    EXPECT_EQ(f.year, c.year) << c.t;
    EXPECT_EQ(f.month, c.month) << c.t;
    EXPECT_EQ(f.date, c.date) << c.t;
    EXPECT_EQ(f.week_day, c.week_day) << c.t;
    EXPECT_EQ(f.hour, c.hour) << c.t;
    EXPECT_EQ(f.minute, c.minute) << c.t;
    EXPECT_EQ(f.second, c.second) << c.t;
    EXPECT_EQ(f.millisecond, c.ms) << c.t;
    EXPECT_EQ(day_within_year(c.t), c.day_in_year) << c.t;
  }
}

TEST(TimeValue, MakeDayMakeTimeAndTimeClip) {
  const double mar2 = static_cast<double>(days_from_civil(2024, 3, 2));
  struct Case {
    double got, expected;
  };
  const Case cases[] = {
      {make_day(2024, 1, 31), mar2},
      {make_day(2024, 12, 1), static_cast<double>(days_from_civil(2025, 1, 1))},
      {make_day(2024, -1, 1), static_cast<double>(days_from_civil(2023, 12, 1))},
      {make_day(2020.9, 0.9, 1.9), make_day(2020, 0, 1)},
      {make_time(1.5, 0, 0, 0), 3600000},
      {make_date(make_day(275760, 8, 13), 0), 8.64e15},
      {time_clip(8.64e15), 8.64e15},
      {time_clip(-8.64e15), -8.64e15},
      {time_clip(1.9), 1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
  for (double bad : {NAN, INFINITY, -INFINITY}) {
    EXPECT_TRUE(std::isnan(make_day(bad, 0, 1)));
    EXPECT_TRUE(std::isnan(make_day(2020, bad, 1)));
    EXPECT_TRUE(std::isnan(make_day(2020, 0, bad)));
    EXPECT_TRUE(std::isnan(make_time(0, 0, 0, bad)));
    EXPECT_TRUE(std::isnan(make_date(bad, 0)));
    EXPECT_TRUE(std::isnan(time_clip(bad)));
  }
  EXPECT_TRUE(std::isnan(time_clip(8.64e15 + 1)));
  EXPECT_TRUE(std::isnan(make_date(1e305, 0)));
  // -0 and -0.5 clip to +0.
  EXPECT_FALSE(std::signbit(time_clip(-0.0)));
  EXPECT_FALSE(std::signbit(time_clip(-0.5)));
  EXPECT_EQ(stored_time(time_clip(-0.5)), int64_t{0});
  EXPECT_EQ(stored_time(NAN), std::nullopt);
}

// The integer helpers, which make_day, make_time, the constructor and the setters share, are
// MakeDay's floor(month / 12) and month modulo 12 over months across year boundaries both ways,
// dates outside the month, the years at the time range's ends, and make_day's answer for
// integral doubles; MakeTime's sum likewise, including negative fields.
TEST(TimeValue, IntegerMakeDayAndMakeTimeFollowTheFormulas) {
  for (const int64_t year : {int64_t{1970}, int64_t{2024}, int64_t{0}, int64_t{-1}, int64_t{-271821}, int64_t{275760}}) {
    for (int64_t month = -37; month <= 37; ++month) {
      for (const int64_t date : {int64_t{1}, int64_t{0}, int64_t{-40}, int64_t{31}, int64_t{400}}) {
        const auto ym = static_cast<int64_t>(std::floor(static_cast<double>(month) / 12));
        const auto mn = static_cast<unsigned>(month - ym * 12);
        const int64_t expected = days_from_civil(year + ym, mn + 1, 1) + date - 1;
        ASSERT_EQ(make_day_integers(year, month, date), expected) << year << " " << month << " " << date;
        ASSERT_EQ(make_day(double(year), double(month), double(date)), static_cast<double>(expected))
            << year << " " << month << " " << date;
      }
    }
  }
  // A date beyond the small-integer bound takes make_day's truncating path, with the same helper.
  EXPECT_EQ(make_day(2020, -13, 1e12), static_cast<double>(days_from_civil(2018, 12, 1) + 1000000000000 - 1));
  struct TimeCase {
    int64_t h, m, s, ms;
  };
  for (const TimeCase& c : {TimeCase{0, 0, 0, 1}, TimeCase{23, 59, 59, 999}, TimeCase{-1, 30, -5, 7},
                            TimeCase{999999999, -999999999, 999999999, -999999999}}) {
    const double formula = ((c.h * 3600000.0 + c.m * 60000.0) + c.s * 1000.0) + c.ms;
    EXPECT_EQ(static_cast<double>(make_time_integers(c.h, c.m, c.s, c.ms)), formula) << c.h << " " << c.m;
    EXPECT_EQ(make_time(double(c.h), double(c.m), double(c.s), double(c.ms)), formula) << c.h << " " << c.m;
  }
}

TEST(TimeValue, TheClockGivesWholeMillisecondsOfTheWallClock) {
  const double before = static_cast<double>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
  const double now = now_ms();
  EXPECT_EQ(now, std::trunc(now));
  EXPECT_GE(now, before);
  EXPECT_LT(now - before, 60000);
}

class LocalTimeTest : public testing::Test {
 protected:
  testing_support::ZoneHooks hooks;
  GcAgent gc{{}, hooks};
  Agent& agent = gc.agent();
};

TEST_F(LocalTimeTest, WholeMinutesOfTheHostOffset) {
  struct Case {
    int32_t seconds;
    double local_of_zero;
  };
  const Case cases[] = {{3600, 3600000}, {561, 9 * 60000}, {-5430, -90 * 60000}, {-30, 0}, {5430, 90 * 60000}};
  for (const Case& c : cases) {
    hooks.standard = c.seconds;
    EXPECT_EQ(local_time(agent, 0), c.local_of_zero) << c.seconds;
    EXPECT_EQ(utc(agent, c.local_of_zero), 0) << c.seconds;
  }
  hooks.calls = 0;
  EXPECT_TRUE(std::isnan(local_time(agent, NAN)));
  EXPECT_TRUE(std::isnan(utc(agent, INFINITY)));
  EXPECT_EQ(hooks.calls, 0);
}

TEST_F(LocalTimeTest, DaylightSavingChangesDisambiguateAsTheStandardDoes) {
  hooks.new_york_2024();
  const double hour = 3600000;
  const double mar10 = static_cast<double>(days_from_civil(2024, 3, 10)) * kMsPerDay;
  const double nov3 = static_cast<double>(days_from_civil(2024, 11, 3)) * kMsPerDay;
  struct Case {
    double local, instant;
  };
  const Case cases[] = {
      {mar10 + 1 * hour, mar10 + 6 * hour},        // 01:00 EST
      {mar10 + 2.5 * hour, mar10 + 7.5 * hour},    // skipped: the offset before the change (03:30 EDT)
      {mar10 + 3 * hour, mar10 + 7 * hour},        // 03:00 EDT
      {mar10 + 5 * hour, mar10 + 9 * hour},        // new Date(2024, 2, 10, 5) is 09:00Z
      {nov3 + 1.5 * hour, nov3 + 5.5 * hour},      // repeated: the earlier instant (EDT)
      {nov3 + 2 * hour, nov3 + 7 * hour},          // 02:00 EST
      {nov3 + 0.5 * hour, nov3 + 4.5 * hour},
  };
  for (const Case& c : cases) EXPECT_EQ(utc(agent, c.local), c.instant) << (c.local - mar10) / hour;
  // LocalTime of each side of a change.
  EXPECT_EQ(local_time(agent, mar10 + 7 * hour - 1), mar10 + 2 * hour - 1);
  EXPECT_EQ(local_time(agent, mar10 + 7 * hour), mar10 + 3 * hour);
}

}  // namespace
}  // namespace vemla
