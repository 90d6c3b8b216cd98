#pragma once
// The Date.prototype getters: the eight local-time fields, the eight UTC fields, getTime, valueOf,
// getTimezoneOffset and the legacy getYear. Each reads the time value of its this value, a Date
// object, and computes one field; none reads its arguments or runs script code.

#include <optional>

#include "vemla-safe/vemla_vm/ecmascript/builtins/date/date.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/builtin_entry.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/date_objects/time_value.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/object.h"

namespace vemla::date_prototype {

// The calendar fields the getters read, in the order of the interpreter's direct rows.
enum class DateField : uint8_t { Date, Day, FullYear, Hours, Milliseconds, Minutes, Month, Seconds };

// LocalTime(t) of the Date's time value t, the host's offset for t remembered in its record.
double date_local_time(Agent& agent, Date d, int64_t t);

// Field `which` of calendar fields `f`.
inline int64_t civil_field(const CivilFields& f, DateField which) {
  switch (which) {
    case DateField::Date: return f.date;
    case DateField::Day: return f.week_day;
    case DateField::FullYear: return f.year;
    case DateField::Hours: return f.hour;
    case DateField::Milliseconds: return f.millisecond;
    case DateField::Minutes: return f.minute;
    case DateField::Month: return f.month;
    case DateField::Seconds: return f.second;
  }
  return 0;
}

// The getters' cores over a Date object, for the interpreter's direct calls and the entries
// below: a field of its time value in local time or UTC, the time value itself, and
// getTimezoneOffset's minutes; NaN for an invalid date. They run no script and cannot fail.
// date_field is in line, the direct rows' whole work: one read of the record answers a valid
// date whose offset is remembered, and the fields come through their memo.
inline Value date_field(Agent& agent, Date d, DateField which, bool local) {
  const DateRecord& r = date::record_of(agent.heap(), d);
  if (r.time == kInvalidTime) return Value::nan();
  double base = static_cast<double>(r.time);
  if (local) {
    base = r.local_offset_minutes != kNoLocalOffset ? base + r.local_offset_minutes * 60000.0
                                                    : date_local_time(agent, d, r.time);
  }
  return Value::integer(civil_field(civil_fields(base), which));
}
Value date_time_value(Agent& agent, Date d);
Value date_timezone_offset(Agent& agent, Date d);

// thisTimeValue(value): the Date object's time value (NaN when invalid), or TypeError "this is not
// a Date object." for any other value.
JsResult<double> this_time_value(Agent& agent, Value this_value);
// The Number of a time value (NaN, or an integer).
Value time_value_number(Agent& agent, double t);

VEMLA_FUNDAMENTAL_ENTRY(get_date)
VEMLA_FUNDAMENTAL_ENTRY(get_day)
VEMLA_FUNDAMENTAL_ENTRY(get_full_year)
VEMLA_FUNDAMENTAL_ENTRY(get_hours)
VEMLA_FUNDAMENTAL_ENTRY(get_milliseconds)
VEMLA_FUNDAMENTAL_ENTRY(get_minutes)
VEMLA_FUNDAMENTAL_ENTRY(get_month)
VEMLA_FUNDAMENTAL_ENTRY(get_seconds)
VEMLA_FUNDAMENTAL_ENTRY(get_utc_date)
VEMLA_FUNDAMENTAL_ENTRY(get_utc_day)
VEMLA_FUNDAMENTAL_ENTRY(get_utc_full_year)
VEMLA_FUNDAMENTAL_ENTRY(get_utc_hours)
VEMLA_FUNDAMENTAL_ENTRY(get_utc_milliseconds)
VEMLA_FUNDAMENTAL_ENTRY(get_utc_minutes)
VEMLA_FUNDAMENTAL_ENTRY(get_utc_month)
VEMLA_FUNDAMENTAL_ENTRY(get_utc_seconds)
// getTime and valueOf: two function objects, one behaviour.
VEMLA_FUNDAMENTAL_ENTRY(value_of)
VEMLA_FUNDAMENTAL_ENTRY(get_timezone_offset)
// Annex B getYear: the local full year less 1900.
VEMLA_FUNDAMENTAL_ENTRY(get_year)

}  // namespace vemla::date_prototype
