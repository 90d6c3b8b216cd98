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
static_assert(uint8_t(SetterField::FullYear) == kYear && uint8_t(SetterField::Hours) == kHour &&
                  uint8_t(SetterField::Milliseconds) == kMillisecond,
              "SetterField follows the field order");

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

// Steps 5-10 of a field setter: t the time value read first, `given` the converted arguments at
// the fields they replace (the first `passed` from shape.first).
Value apply_fields(Agent& agent, Value date, double t, const std::array<double, kFieldCount>& given, size_t passed,
                   SetterShape shape) {
  // 5. An invalid date stays invalid, except that setFullYear starts from +0.
  const bool full_year = shape.first == kYear;
  if (std::isnan(t) && !full_year) return Value::nan();
  // 6. The base: LocalTime(t) for the local setters, t for the UTC ones (+0 for an invalid date).
  const double b = std::isnan(t) ? 0.0 : shape.local ? local_time(agent, t) : t;
  // 7. The missing fields from b, the new value from MakeDay, MakeTime and MakeDate. A time setter
  //    keeps Day(b) and a setFullYear given all three date fields keeps TimeWithinDay(b), as the
  //    algorithms say: neither needs b's calendar date.
  double new_date;
  if (shape.first >= kHour) {
    const auto ms = static_cast<int64_t>(time_within_day(b));
    std::array<double, kFieldCount> fields = {0, 0, 0, double(ms / 3600000), double(ms / 60000 % 60),
                                              double(ms / 1000 % 60), double(ms % 1000)};
    for (size_t i = 0; i < passed; ++i) fields[shape.first + i] = given[shape.first + i];
    new_date = make_date(day(b), make_time(fields[kHour], fields[kMinute], fields[kSecond], fields[kMillisecond]));
  } else if (shape.first == kYear && passed >= 3) {
    new_date = make_date(make_day(given[kYear], given[kMonth], given[kDate]), time_within_day(b));
  } else {
    const CivilFields f = civil_fields(b);
    std::array<double, kFieldCount> fields = {double(f.year), double(f.month),  double(f.date),       double(f.hour),
                                              double(f.minute), double(f.second), double(f.millisecond)};
    for (size_t i = 0; i < passed; ++i) fields[shape.first + i] = given[shape.first + i];
    new_date = make_date(make_day(fields[kYear], fields[kMonth], fields[kDate]),
                         make_time(fields[kHour], fields[kMinute], fields[kSecond], fields[kMillisecond]));
  }
  // 8-10. u = TimeClip(UTC(newDate)) or TimeClip(newDate); stored last; returned.
  return store(agent, date, time_clip(shape.local ? utc(agent, new_date) : new_date));
}

// The arguments a field setter converts: the first always (undefined when absent), then those
// passed, up to the setter's count.
size_t passed_count(std::span<const Value> a, SetterShape shape) {
  return std::max<size_t>(1, std::min<size_t>(a.size(), shape.count));
}

JsResult<Value> set_fields(Agent& agent, Value this_value, std::span<const Value> a, SetterShape shape, GcScope& gc) {
  Heap& heap = agent.heap();
  if (this_value.tag() == ValueTag::Date) {
    if (std::optional<Value> direct = set_field_direct(agent, Date::from_id(this_value.heap_id()),
                                                       static_cast<SetterField>(shape.first), shape.local, a)) {
      return *direct;
    }
  }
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
  const size_t passed = passed_count(a, shape);
  for (size_t i = 0; i < passed; ++i) {
    const Value v = i == 0 ? fundamental::arg(a, 0) : rest.entry(heap).values[i - 1];
    auto n = type_conversion::to_number(agent, v, gc);
    if (!n) return zw::Err(n.error());
    given[shape.first + i] = n->into_f64(heap);
  }
  return apply_fields(agent, date.get(heap), *t, given, passed, shape);
}

// ToNumber of an argument that runs no script: a Number, or undefined (NaN).
std::optional<double> plain_number(const Heap& heap, Value v) {
  if (v.is_number()) return Number::try_from(v)->into_f64(heap);
  if (v.is_undefined()) return NAN;
  return std::nullopt;
}

// The time value of a Date object (NaN when invalid).
double time_value_of(const Heap& heap, Date d) {
  const std::optional<int64_t> t = date::time_value(heap, d);
  return t ? static_cast<double>(*t) : NAN;
}

// x divided by n (positive), rounded toward negative infinity.
int64_t floor_div(int64_t x, int64_t n) { return x / n - (x % n < 0 ? 1 : 0); }

// Steps 5-10 of a field setter on a valid date whose passed arguments are all Integers below 10^9
// in magnitude, in integers: the same new date as apply_fields (MakeDay's integer path, MakeTime
// sums below 2^53, Day and TimeWithinDay of a base below 2^53), but for the sign of a zero, which
// TimeClip drops. None for any other call.
std::optional<Value> apply_integer_fields(Agent& agent, Date date, std::span<const Value> a, size_t passed,
                                          SetterShape shape) {
  const std::optional<int64_t> t = date::time_value(agent.heap(), date);
  if (!t || a.size() < passed) return std::nullopt;
  std::array<int64_t, kFieldCount> f{};
  for (size_t i = 0; i < passed; ++i) {
    if (a[i].tag() != ValueTag::Integer) return std::nullopt;
    const int64_t v = a[i].integer_value();
    if (v <= -1000000000 || v >= 1000000000) return std::nullopt;
    f[shape.first + i] = v;
  }
  // 6. The base b: LocalTime(t) for the local setters (an offset of whole minutes).
  const int64_t b = shape.local ? *t + static_cast<int64_t>(offset_at(agent, static_cast<double>(*t))) : *t;
  const int64_t b_day = floor_div(b, 86400000);
  const int64_t b_ms = b - b_day * 86400000;
  // 7. The missing fields from b.
  int64_t day = b_day, time = b_ms;
  if (shape.first >= kHour) {
    const int64_t kept[kFieldCount] = {0, 0, 0, b_ms / 3600000, b_ms / 60000 % 60, b_ms / 1000 % 60, b_ms % 1000};
    for (size_t i = kHour; i < kFieldCount; ++i) {
      if (i < shape.first || i >= shape.first + passed) f[i] = kept[i];
    }
    time = make_time_integers(f[kHour], f[kMinute], f[kSecond], f[kMillisecond]);
  } else {
    if (!(shape.first == kYear && passed >= 3)) {
      const CivilFields c = civil_fields(static_cast<double>(b));
      const int64_t kept[3] = {c.year, c.month, c.date};
      for (size_t i = kYear; i < kHour; ++i) {
        if (i < shape.first || i >= shape.first + passed) f[i] = kept[i];
      }
    }
    if (f[kYear] <= -100000000 || f[kYear] >= 100000000) return std::nullopt;
    day = make_day_integers(f[kYear], f[kMonth], f[kDate]);
  }
  const double new_date = make_date(static_cast<double>(day), static_cast<double>(time));
  // 8-10. u = TimeClip(UTC(newDate)) or TimeClip(newDate); stored last; returned.
  return store(agent, Value::heap(ValueTag::Date, date.id()),
               time_clip(shape.local ? utc(agent, new_date) : new_date));
}

}  // namespace

std::optional<Value> set_field_direct(Agent& agent, Date date, SetterField first, bool local,
                                      std::span<const Value> arguments) {
  const Heap& heap = agent.heap();
  const auto field = static_cast<FieldIndex>(first);
  // A setter replaces fields up to the end of its MakeDay or MakeTime group.
  const SetterShape shape{field, static_cast<uint8_t>((field < kHour ? kHour : kFieldCount) - field), local};
  const size_t passed = passed_count(arguments, shape);
  if (std::optional<Value> v = apply_integer_fields(agent, date, arguments, passed, shape)) return v;
  std::array<double, kFieldCount> given{};
  for (size_t i = 0; i < passed; ++i) {
    std::optional<double> n = plain_number(heap, i < arguments.size() ? arguments[i] : Value::undefined());
    if (!n) return std::nullopt;
    given[field + i] = *n;
  }
  return apply_fields(agent, Value::heap(ValueTag::Date, date.id()), time_value_of(heap, date), given, passed, shape);
}

std::optional<Value> set_time_direct(Agent& agent, Date date, std::span<const Value> arguments) {
  std::optional<double> n = plain_number(agent.heap(), arguments.empty() ? Value::undefined() : arguments[0]);
  if (!n) return std::nullopt;
  return store(agent, Value::heap(ValueTag::Date, date.id()), time_clip(*n));
}

JsResult<Value> set_time(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  if (this_value.tag() == ValueTag::Date) {
    if (std::optional<Value> direct = set_time_direct(agent, Date::from_id(this_value.heap_id()), a)) return *direct;
  }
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
