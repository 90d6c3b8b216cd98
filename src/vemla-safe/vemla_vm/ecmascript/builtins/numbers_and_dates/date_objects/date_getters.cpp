// Date.prototype getters (ECMAScript 21.4.4 and B.2.3.1).
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/date_objects/date_getters.h"

#include <cmath>

#include "vemla-safe/vemla_vm/ecmascript/builtins/date/date.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/date_objects/time_value.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number.h"

namespace vemla::date_prototype {

namespace {

// The this value as a Date object, or TypeError "this is not a Date object.".
JsResult<Date> this_date(Agent& agent, Value this_value) {
  // The test is on the value's tag alone, so a Proxy around a Date and Date.prototype itself get
  // the TypeError just as a number does.
  if (this_value.tag() != ValueTag::Date) return zw::Err(fundamental::type_error(agent, "this is not a Date object."));
  return Date::from_id(this_value.heap_id());
}

}  // namespace

// A wrong receiver comes back as the error, while an invalid date is a success holding NaN; a
// caller has to test for both, in that order, as get_year does.
JsResult<double> this_time_value(Agent& agent, Value this_value) {
  auto d = this_date(agent, this_value);
  if (!d) return zw::Err(d.error());
  const std::optional<int64_t> t = date::time_value(agent.heap(), *d);
  if (!t) return NAN;
  return static_cast<double>(*t);
}

Value time_value_number(Agent& agent, double t) {
  // Every valid time value is an Integer as it is (an integer within 8.64e15 other than -0).
  if (is_canonical_integer(t)) return Value::integer(static_cast<int64_t>(t));
  // NaN comes this way, since it is no canonical integer.
  return Number::from_f64(agent.heap(), t).value();
}

namespace {

// The first column is the DateField enumerator and the second the middle part of the generated
// function names. The enumerator is used by name, so the order of the rows here need not follow
// the enum's.
#define VEMLA_DATE_FIELDS(X) X(Date, date) X(Day, week_day) X(FullYear, year) X(Hours, hour) \
  X(Milliseconds, millisecond) X(Minutes, minute) X(Month, month) X(Seconds, second)
using Field = DateField;

// 1-3. t = thisTimeValue(this value); NaN gives NaN; else the field of LocalTime(t) or of t.
JsResult<Value> get_field(Agent& agent, Value this_value, Field which, bool local) {
  // The receiver is checked before anything else is read; an invalid date is then answered by
  // date_field itself, as NaN.
  auto d = this_date(agent, this_value);
  if (!d) return zw::Err(d.error());
  return date_field(agent, *d, which, local);
}

}  // namespace

// The result is not clipped: for a time value near either end of the range it can lie beyond
// 8.64e15, so it serves for reading fields and not as a new time value.
double date_local_time(Agent& agent, Date d, int64_t t) {
  Heap& heap = agent.heap();
  const double tv = static_cast<double>(t);
  // The time value is passed along with the Date, so that an offset remembered for an earlier time
  // value is not used for this one. With -300 minutes and t = 0 the sum is -18000000, which is
  // 19:00 on 31 December 1969.
  if (const std::optional<int32_t> minutes = date::remembered_local_offset(heap, d, t)) return tv + *minutes * 60000.0;
  // The host is asked once per time value: a loop over many dates asks once per date.
  const double offset = offset_at(agent, tv);
  // The record holds whole minutes, so this call and later ones agree as long as offset_at gives a
  // multiple of 60000 ms.
  date::remember_local_offset(heap, d, t, static_cast<int32_t>(offset / 60000));
  return tv + offset;
}

Value date_time_value(Agent& agent, Date d) {
  const std::optional<int64_t> t = date::time_value(agent.heap(), d);
  return t ? time_value_number(agent, static_cast<double>(*t)) : Value::nan();
}

Value date_timezone_offset(Agent& agent, Date d) {
  const std::optional<int64_t> t = date::time_value(agent.heap(), d);
  if (!t) return Value::nan();
  // 4. Return (t - LocalTime(t)) / msPerMinute.
  const double tv = static_cast<double>(*t);
  // The sign is the reverse of the zone's offset: five hours behind UTC gives t - (t - 18000000) =
  // 18000000, so 300. With no offset the difference is +0, not -0, and stays an Integer.
  return time_value_number(agent, (tv - date_local_time(agent, d, *t)) / 60000);
}

// Expands a row into two functions: the row Hours, hour gives get_hour_local and get_hour_utc,
// which the entry macro below reaches by pasting the same pieces together.
#define VEMLA_DATE_GETTER(name, member)                                                                          \
  JsResult<Value> get_##member##_local(Agent& agent, Value this_value) { return get_field(agent, this_value, Field::name, true); } \
  JsResult<Value> get_##member##_utc(Agent& agent, Value this_value) { return get_field(agent, this_value, Field::name, false); }
VEMLA_DATE_FIELDS(VEMLA_DATE_GETTER)
#undef VEMLA_DATE_GETTER

#define VEMLA_DATE_GETTER_ENTRY(entry, member, local)                                                        \
  JsResult<Value> entry(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) { \
    return get_##member##_##local(agent, this_value);                                                          \
  }
VEMLA_DATE_GETTER_ENTRY(get_date, date, local)
VEMLA_DATE_GETTER_ENTRY(get_day, week_day, local)
VEMLA_DATE_GETTER_ENTRY(get_full_year, year, local)
VEMLA_DATE_GETTER_ENTRY(get_hours, hour, local)
VEMLA_DATE_GETTER_ENTRY(get_milliseconds, millisecond, local)
VEMLA_DATE_GETTER_ENTRY(get_minutes, minute, local)
VEMLA_DATE_GETTER_ENTRY(get_month, month, local)
VEMLA_DATE_GETTER_ENTRY(get_seconds, second, local)
VEMLA_DATE_GETTER_ENTRY(get_utc_date, date, utc)
VEMLA_DATE_GETTER_ENTRY(get_utc_day, week_day, utc)
VEMLA_DATE_GETTER_ENTRY(get_utc_full_year, year, utc)
VEMLA_DATE_GETTER_ENTRY(get_utc_hours, hour, utc)
VEMLA_DATE_GETTER_ENTRY(get_utc_milliseconds, millisecond, utc)
VEMLA_DATE_GETTER_ENTRY(get_utc_minutes, minute, utc)
VEMLA_DATE_GETTER_ENTRY(get_utc_month, month, utc)
VEMLA_DATE_GETTER_ENTRY(get_utc_seconds, second, utc)
#undef VEMLA_DATE_GETTER_ENTRY

JsResult<Value> value_of(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  // 1-3. Return thisTimeValue(this value).
  auto d = this_date(agent, this_value);
  if (!d) return zw::Err(d.error());
  return date_time_value(agent, *d);
}

JsResult<Value> get_timezone_offset(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>,
                                    GcScope&) {
  auto d = this_date(agent, this_value);
  if (!d) return zw::Err(d.error());
  // The offset remembered by an earlier local getter serves here too, and the other way round, as
  // both go through date_local_time.
  return date_timezone_offset(agent, *d);
}

JsResult<Value> get_year(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  auto t = this_time_value(agent, this_value);
  if (!t) return zw::Err(t.error());
  // NaN has to be answered before the conversion to calendar fields, which are integers and cannot
  // carry it.
  if (std::isnan(*t)) return Value::nan();
  // 4. Return YearFromTime(LocalTime(t)) - 1900.
  return Value::integer(int64_t{civil_fields(local_time(agent, *t)).year} - 1900);
}

}  // namespace vemla::date_prototype
