// Date.prototype setters (ECMAScript 21.4.4 and B.2.3.2).
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/date_objects/date_setters.h"

#include <array>
#include <cmath>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/date/date.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/date_objects/date_getters.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/date_objects/time_value.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla::date_prototype {

namespace {

// The calendar fields a setter can replace, in the order of MakeDay and MakeTime's arguments.
enum FieldIndex : uint8_t { kYear, kMonth, kDate, kHour, kMinute, kSecond, kMillisecond, kFieldCount };

// A field setter: the first field its arguments replace, how many consecutive fields they may
// replace, and whether it works in local time.
struct SetterShape {
  FieldIndex first;
  uint8_t count;
  bool local;
};

// Stores u into the Date object `date` (read back after the last conversion) and returns it.
Value store(Agent& agent, Value date, double u) {
  date::set_time_value(agent.heap(), Date::from_id(date.heap_id()), stored_time(u));
  return time_value_number(agent, u);
}

// The common start of setTime and setYear: t = thisTimeValue(this value), then ToNumber of the
// first argument with the Date object rooted across it, and the object read back afterwards.
struct OneNumber {
  double t;
  double number;
  Value date;
};
JsResult<OneNumber> time_and_first_number(Agent& agent, Value this_value, std::span<const Value> a, GcScope& gc) {
  Heap& heap = agent.heap();
  auto t = this_time_value(agent, this_value);
  if (!t) return zw::Err(t.error());
  NativeScope scope(heap);
  Scoped<> date(heap, this_value);
  auto n = type_conversion::to_number(agent, fundamental::arg(a, 0), gc);
  if (!n) return zw::Err(n.error());
  return OneNumber{*t, n->into_f64(heap), date.get(heap)};
}

JsResult<Value> set_fields(Agent& agent, Value this_value, std::span<const Value> a, SetterShape shape, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  // 1. The arguments after the first are rooted before anything else.
  ScopedCollection rest = ScopedCollection::scope_values(
      heap, a.size() > 1 ? std::vector<Value>(a.begin() + 1, a.end()) : std::vector<Value>{});
  // 2-3. t = ? thisTimeValue(this value), read before any conversion.
  auto t = this_time_value(agent, this_value);
  if (!t) return zw::Err(t.error());
  Scoped<> date(heap, this_value);
  // 4. Each passed argument in order (the first always, as undefined when absent) with ToNumber.
  std::array<double, kFieldCount> given{};
  const size_t passed = std::max<size_t>(1, std::min<size_t>(a.size(), shape.count));
  for (size_t i = 0; i < passed; ++i) {
    const Value v = i == 0 ? fundamental::arg(a, 0) : rest.entry(heap).values[i - 1];
    auto n = type_conversion::to_number(agent, v, gc);
    if (!n) return zw::Err(n.error());
    given[shape.first + i] = n->into_f64(heap);
  }
  // 5. An invalid date stays invalid, except that setFullYear starts from +0.
  const bool full_year = shape.first == kYear;
  if (std::isnan(*t) && !full_year) return Value::nan();
  // 6. The base: LocalTime(t) for the local setters, t for the UTC ones (+0 for an invalid date).
  const double b = std::isnan(*t) ? 0.0 : shape.local ? local_time(agent, *t) : *t;
  // 7. The missing fields from b, the new value from MakeDay, MakeTime and MakeDate.
  const CivilFields f = civil_fields(b);
  std::array<double, kFieldCount> fields = {double(f.year), double(f.month),  double(f.date),       double(f.hour),
                                            double(f.minute), double(f.second), double(f.millisecond)};
  for (size_t i = 0; i < passed; ++i) fields[shape.first + i] = given[shape.first + i];
  const double new_date = make_date(make_day(fields[kYear], fields[kMonth], fields[kDate]),
                                    make_time(fields[kHour], fields[kMinute], fields[kSecond], fields[kMillisecond]));
  // 8-10. u = TimeClip(UTC(newDate)) or TimeClip(newDate); stored last; returned.
  return store(agent, date.get(heap), time_clip(shape.local ? utc(agent, new_date) : new_date));
}

}  // namespace

JsResult<Value> set_time(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  // 1-3. Perform ? thisTimeValue(this value); t = ? ToNumber(time).
  auto one = time_and_first_number(agent, this_value, a, gc);
  if (!one) return zw::Err(one.error());
  // 4-6. v = TimeClip(t); store and return it.
  return store(agent, one->date, time_clip(one->number));
}

#define VEMLA_DATE_SETTER(entry, first, count, local)                                                       \
  JsResult<Value> entry(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>,   \
                        GcScope& gc) {                                                                      \
    return set_fields(agent, this_value, a, SetterShape{first, count, local}, gc);                          \
  }
VEMLA_DATE_SETTER(set_milliseconds, kMillisecond, 1, true)
VEMLA_DATE_SETTER(set_seconds, kSecond, 2, true)
VEMLA_DATE_SETTER(set_minutes, kMinute, 3, true)
VEMLA_DATE_SETTER(set_hours, kHour, 4, true)
VEMLA_DATE_SETTER(set_date, kDate, 1, true)
VEMLA_DATE_SETTER(set_month, kMonth, 2, true)
VEMLA_DATE_SETTER(set_full_year, kYear, 3, true)
VEMLA_DATE_SETTER(set_utc_milliseconds, kMillisecond, 1, false)
VEMLA_DATE_SETTER(set_utc_seconds, kSecond, 2, false)
VEMLA_DATE_SETTER(set_utc_minutes, kMinute, 3, false)
VEMLA_DATE_SETTER(set_utc_hours, kHour, 4, false)
VEMLA_DATE_SETTER(set_utc_date, kDate, 1, false)
VEMLA_DATE_SETTER(set_utc_month, kMonth, 2, false)
VEMLA_DATE_SETTER(set_utc_full_year, kYear, 3, false)
#undef VEMLA_DATE_SETTER

JsResult<Value> set_year(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  // 1-3. t = ? thisTimeValue(this value); y = ? ToNumber(year).
  auto one = time_and_first_number(agent, this_value, a, gc);
  if (!one) return zw::Err(one.error());
  const double t = one->t, y = one->number;
  // 4. t = +0 for an invalid date, else LocalTime(t).
  const double base = std::isnan(t) ? 0.0 : local_time(agent, t);
  // 5-6. yyyy = MakeFullYear(y): NaN stays NaN (and is stored).
  if (std::isnan(y)) return store(agent, one->date, NAN);
  const double yyyy = make_full_year(y);
  // 7-10. d = MakeDay(yyyy, MonthFromTime(t), DateFromTime(t)); date = MakeDate(d, TimeWithinDay(t));
  // store TimeClip(UTC(date)).
  const CivilFields f = civil_fields(base);
  const double d = make_day(yyyy, f.month, f.date);
  return store(agent, one->date, time_clip(utc(agent, make_date(d, time_within_day(base)))));
}

}  // namespace vemla::date_prototype
