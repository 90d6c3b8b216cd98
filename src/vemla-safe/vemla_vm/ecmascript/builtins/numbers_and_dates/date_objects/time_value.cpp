// Time values and calendar arithmetic (ECMAScript 21.4.1).
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/date_objects/time_value.h"

#include <time.h>

#include <cmath>
#include <optional>
#include <utility>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"

namespace vemla::date_prototype {

namespace {

// The day number and the milliseconds within it of a finite time value.
struct DayAndTime {
  int64_t day;
  int64_t ms;
};

DayAndTime split(double t) {
  const double d = std::floor(t / kMsPerDay);
  return {static_cast<int64_t>(d), static_cast<int64_t>(t - d * kMsPerDay)};
}

struct Civil {
  int64_t year;
  unsigned month;  // 1 to 12
  unsigned date;   // 1 to 31
};

// The proleptic Gregorian date of a day number: eras of 400 years (146,097 days) counted from
// 0000-03-01, so the leap day ends each computed year.
Civil civil_from_days(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;                                    // 0 to 146096
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // 0 to 399
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);             // 0 to 365, from 1 March
  const int64_t mp = (5 * doy + 2) / 153;                                  // 0 to 11, from March
  const auto date = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
  const auto month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
  return {yoe + era * 400 + (month <= 2 ? 1 : 0), month, date};
}

// x modulo n in 0 .. n - 1 for an integral x.
double modulo(double x, double n) {
  const double r = std::fmod(x, n);
  return r < 0 ? r + n : r + 0.0;
}

}  // namespace

int64_t days_from_civil(int64_t year, unsigned month, unsigned date) {
  year -= month <= 2 ? 1 : 0;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yoe = year - era * 400;
  const int64_t doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + date - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

double day(double t) { return std::floor(t / kMsPerDay); }
double time_within_day(double t) {
  // A time value is integral and far below 2^53: its remainder in integers, without fmod.
  if (std::fabs(t) < 0x1p53 && t == std::trunc(t)) {
    const int64_t ms = static_cast<int64_t>(t) % 86400000;
    return static_cast<double>(ms < 0 ? ms + 86400000 : ms);
  }
  return modulo(t, kMsPerDay);
}

CivilFields computed_civil_fields(double t) {
  const DayAndTime dt = split(t);
  const Civil c = civil_from_days(dt.day);
  CivilFields f{};
  f.year = static_cast<int32_t>(c.year);
  f.month = static_cast<uint8_t>(c.month - 1);
  f.date = static_cast<uint8_t>(c.date);
  // 1970-01-01 was a Thursday.
  f.week_day = static_cast<uint8_t>(((dt.day + 4) % 7 + 7) % 7);
  f.hour = static_cast<uint8_t>(dt.ms / 3600000);
  f.minute = static_cast<uint8_t>(dt.ms / 60000 % 60);
  f.second = static_cast<uint8_t>(dt.ms / 1000 % 60);
  f.millisecond = static_cast<uint16_t>(dt.ms % 1000);
  civil_fields_memo = CivilFieldsMemo{t, f, true};
  return f;
}

int32_t year_from_time(double t) { return civil_fields(t).year; }
uint8_t month_from_time(double t) { return civil_fields(t).month; }
uint8_t date_from_time(double t) { return civil_fields(t).date; }
uint8_t week_day(double t) { return civil_fields(t).week_day; }
uint8_t hour_from_time(double t) { return civil_fields(t).hour; }
uint8_t min_from_time(double t) { return civil_fields(t).minute; }
uint8_t sec_from_time(double t) { return civil_fields(t).second; }
uint16_t ms_from_time(double t) { return civil_fields(t).millisecond; }

uint16_t day_within_year(double t) {
  const DayAndTime dt = split(t);
  return static_cast<uint16_t>(dt.day - days_from_civil(civil_from_days(dt.day).year, 1, 1));
}

namespace {

// Whether x is an integer below 10^9 in magnitude (never NaN), and which.
bool small_integer(double x, int64_t& out) {
  if (!(std::fabs(x) < 1e9)) return false;
  out = static_cast<int64_t>(x);
  return static_cast<double>(out) == x;
}

}  // namespace

double make_time(double hour, double min, double sec, double ms) {
  // Integral fields of ordinary size: the sum in integers stays below 2^53, so it is the double
  // sum's exactly (a zero is left to the formula, whose sum of -0 terms is -0).
  int64_t h, m, s, milli;
  if (small_integer(hour, h) && small_integer(min, m) && small_integer(sec, s) && small_integer(ms, milli)) {
    const int64_t sum = make_time_integers(h, m, s, milli);
    if (sum != 0) return static_cast<double>(sum);
  }
  // 1. If hour, min, sec or ms is not finite, return NaN.
  if (!std::isfinite(hour) || !std::isfinite(min) || !std::isfinite(sec) || !std::isfinite(ms)) return NAN;
  // 2-6. The integral parts, added in order: ((h * msPerHour + m * msPerMinute) + s * msPerSecond) + milli.
  return ((std::trunc(hour) * 3600000.0 + std::trunc(min) * 60000.0) + std::trunc(sec) * 1000.0) + std::trunc(ms);
}

double make_day(double year, double month, double date) {
  // Integral fields of ordinary size: the integer path below without the conversions.
  int64_t yi, mi, di;
  if (small_integer(year, yi) && small_integer(month, mi) && small_integer(date, di) && yi > -100000000 && yi < 100000000) {
    return static_cast<double>(make_day_integers(yi, mi, di));
  }
  // 1. If year, month or date is not finite, return NaN.
  if (!std::isfinite(year) || !std::isfinite(month) || !std::isfinite(date)) return NAN;
  // 2-4. y, m, dt = ToIntegerOrInfinity of each.
  const double y = std::trunc(year), m = std::trunc(month), dt = std::trunc(date);
  // Fields of ordinary size: the same day number in integers (below 2^53 throughout, so the
  // result is the formula's exactly).
  if (std::fabs(y) < 1e8 && std::fabs(m) < 1e9 && std::fabs(dt) < 1e15) {
    return static_cast<double>(make_day_integers(static_cast<int64_t>(y), static_cast<int64_t>(m), static_cast<int64_t>(dt)));
  }
  // 5. ym = y + floor(m / 12); NaN when not finite.
  const double ym = y + std::floor(m / 12);
  if (!std::isfinite(ym)) return NAN;
  // 6. mn = m modulo 12.
  const int mn = static_cast<int>(modulo(m, 12));
  // 7. The day number of the first day of month mn of year ym: DayFromYear of the year that
  //    holds the following February, less a year, adds the leap day exactly from March on.
  static constexpr double kCumulative[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const double a = mn >= 2 ? 1 : 0;
  const double yy = ym + a;
  const double day_from_year = 365 * (yy - 1970) + std::floor((yy - 1969) * 0.25) - std::floor((yy - 1901) / 100) +
                               std::floor((yy - 1601) / 400);
  const double days = day_from_year - 365 * a + kCumulative[mn];
  // 8. Return Day(t) + dt - 1.
  return days + dt - 1;
}

double make_date(double day, double time) {
  // 1. If day or time is not finite, return NaN.
  if (!std::isfinite(day) || !std::isfinite(time)) return NAN;
  // 2-4. tv = day * msPerDay + time; NaN when not finite.
  const double tv = day * kMsPerDay + time;
  return std::isfinite(tv) ? tv : NAN;
}

double time_clip(double t) {
  // 1-2. Not finite, or beyond 8.64e15 in magnitude: NaN.
  if (!std::isfinite(t) || std::fabs(t) > kMaxTimeValue) return NAN;
  // 3. ToIntegerOrInfinity(time); -0 becomes +0.
  return std::trunc(t) + 0.0;
}

double make_full_year(double year) {
  if (std::isnan(year)) return NAN;
  const double yi = std::trunc(year);
  return yi >= 0 && yi <= 99 ? 1900 + yi : yi;
}

std::optional<int64_t> stored_time(double clipped) {
  if (std::isnan(clipped)) return std::nullopt;
  return static_cast<int64_t>(clipped);
}

double offset_at(Agent& agent, double t) {
  if (!std::isfinite(t)) return 0;
  // The instant's whole second (floor: a millisecond before the epoch lies in second -1), saturated.
  const double s = std::floor(t / 1000);
  const int64_t seconds = s >= 9.2e18 ? INT64_MAX : s <= -9.2e18 ? INT64_MIN : static_cast<int64_t>(s);
  // Only whole minutes of the host's answer count (truncated toward zero).
  const int32_t minutes = agent.host_hooks().local_time_zone_offset(seconds) / 60;
  return minutes * 60000.0;
}

double local_time(Agent& agent, double t) {
  if (!std::isfinite(t)) return t + 0;
  return t + offset_at(agent, t);
}

double utc(Agent& agent, double t) {
  if (!std::isfinite(t)) return NAN;
  // Every instant whose local time can be t lies within a day of t, and at most one change lies
  // near t. The offset a day before gives a candidate; when that instant has the same offset, no
  // change lies before it, so it is the earliest instant with local time t (its local time is
  // its answer's, and another offset's instant would come after the change). Most instants are
  // answered here, with the instant itself asked last, as LocalTime of the result will ask.
  const double before = offset_at(agent, t - kMsPerDay);
  const double early = t - before;
  if (offset_at(agent, early) == before) return early;
  // A change lies between. The offset after it is possible when the instant it gives has it; in
  // a skipped hour neither is, and the offset before the change applies.
  const double after = offset_at(agent, t + kMsPerDay);
  const double late = t - after;
  return offset_at(agent, late) == after ? late : early;
}

double now_ms() {
  struct timespec ts {};
  clock_gettime(CLOCK_REALTIME, &ts);
  const double ms = static_cast<double>(ts.tv_sec) * 1000 + static_cast<double>(ts.tv_nsec / 1000000);
  return std::fabs(ms) > kMaxTimeValue ? NAN : ms;
}

}  // namespace vemla::date_prototype
