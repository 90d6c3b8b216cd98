#pragma once
// Time values and the calendar arithmetic of ECMAScript's Date objects (ECMAScript 21.4.1): the
// field functions (Day, YearFromTime, MonthFromTime, DateFromTime, WeekDay, the hour to
// millisecond fields), MakeTime, MakeDay, MakeDate, TimeClip, and LocalTime and UTC through the
// host's time-zone hook.
//
// A time value is a double of whole milliseconds since 1970-01-01T00:00:00Z within +-8.64e15, or
// NaN. The calendar fields are computed from the day number in 64-bit integer days-from-civil
// arithmetic (exact over the whole range, no loop over years); there is no other time-zone logic
// than the hook: no zone database; the getters remember the hook's answer in each Date record.

#include <cstdint>
#include <optional>

namespace vemla {
class Agent;
}

namespace vemla::date_prototype {

inline constexpr double kMsPerDay = 86400000;
inline constexpr double kMaxTimeValue = 8.64e15;

// The calendar fields of a finite time value (UTC or local).
struct CivilFields {
  int32_t year;
  uint8_t month;  // 0 to 11
  uint8_t date;   // 1 to 31
  uint8_t week_day;  // 0 (Sunday) to 6
  uint8_t hour, minute, second;
  uint16_t millisecond;
};

// Day(t) = floor(t / msPerDay) and TimeWithinDay(t) = t modulo msPerDay.
double day(double t);
double time_within_day(double t);
// The day number of a proleptic Gregorian date (month 1 to 12): days from 1970-01-01.
int64_t days_from_civil(int64_t year, unsigned month, unsigned date);
// The fields of a finite time value within +-8.64e15 (plus a day of local offset). The fields of
// the last time value asked for on this thread are kept (a pure function of it): a date's
// getters ask one after another, and the check is in line.
struct CivilFieldsMemo {
  double t;
  CivilFields fields;
  bool valid;
};
inline thread_local CivilFieldsMemo civil_fields_memo{};
CivilFields computed_civil_fields(double t);
inline CivilFields civil_fields(double t) {
  if (civil_fields_memo.valid && civil_fields_memo.t == t) return civil_fields_memo.fields;
  return computed_civil_fields(t);
}
int32_t year_from_time(double t);
uint8_t month_from_time(double t);
uint8_t date_from_time(double t);
uint16_t day_within_year(double t);
uint8_t week_day(double t);
uint8_t hour_from_time(double t);
uint8_t min_from_time(double t);
uint8_t sec_from_time(double t);
uint16_t ms_from_time(double t);

// MakeDay and MakeTime of integer fields of ordinary size, in integers: a year within +-10^8, a
// month within +-10^9 and a date within +-10^15 (MakeDay), each time field within +-10^9
// (MakeTime). Every sum stays below 2^53, so the results are the double formulas' exactly (but for
// the sign of a zero time, which make_time keeps). In line: the constructor's and the setters'
// integer paths call them too.
inline int64_t make_day_integers(int64_t year, int64_t month, int64_t date) {
  // ym = year + floor(month / 12), mn = month modulo 12.
  const int64_t years = (month >= 0 ? month : month - 11) / 12;
  const auto mn = static_cast<unsigned>(month - years * 12);
  return days_from_civil(year + years, mn + 1, 1) + date - 1;
}
inline int64_t make_time_integers(int64_t hour, int64_t min, int64_t sec, int64_t ms) {
  return ((hour * 3600000 + min * 60000) + sec * 1000) + ms;
}

// MakeTime, MakeDay and MakeDate (NaN for a non-finite input), and TimeClip (NaN outside
// +-8.64e15, else the integer toward zero, -0 as +0).
double make_time(double hour, double min, double sec, double ms);
double make_day(double year, double month, double date);
double make_date(double day, double time);
double time_clip(double t);
// MakeFullYear(year): a year of 0 to 99 means 1900 to 1999; NaN stays NaN.
double make_full_year(double year);
// A clipped time value as the Date record stores it (none: NaN).
std::optional<int64_t> stored_time(double clipped);

// The host's offset at instant t in whole milliseconds (whole minutes, truncated toward zero);
// 0 for a non-finite t, without asking the host.
double offset_at(Agent& agent, double t);
// LocalTime(t): t plus the offset of instant t.
double local_time(Agent& agent, double t);
// UTC(t) of a local time value: the earliest instant whose local time is t; in a skipped hour the
// offset in force before the change. NaN for a non-finite t.
double utc(Agent& agent, double t);

// The wall clock in milliseconds since the epoch (negative before 1970). Never fails.
double now_ms();

}  // namespace vemla::date_prototype
