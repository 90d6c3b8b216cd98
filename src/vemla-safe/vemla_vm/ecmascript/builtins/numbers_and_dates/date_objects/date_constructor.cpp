// The Date constructor, Date.now, Date.UTC and Date.parse (ECMAScript 21.4.2 and 21.4.3).
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/date_objects/date_constructor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/date/date.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/date_objects/date_getters.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/date_objects/date_parser.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/date_objects/date_strings.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/date_objects/time_value.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/from_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla::date_constructor {

namespace {

using namespace date_prototype;

// The seven calendar arguments of Date(y, m, ...) and Date.UTC from the `count` given, converted
// in order by `number_at(i)` (ToNumber of argument i, undefined past the last); absent ones take
// their defaults (month +0, date 1, the rest +0).
template <typename NumberAt>
JsResult<std::array<double, 7>> calendar_fields(size_t count, NumberAt&& number_at) {
  std::array<double, 7> fields = {NAN, 0, 1, 0, 0, 0, 0};
  count = std::min<size_t>(count, 7);
  for (size_t i = 0; i < std::max<size_t>(count, 1); ++i) {
    JsResult<double> n = number_at(i);
    if (!n) return zw::Err(n.error());
    fields[i] = *n;
  }
  return fields;
}

// The calendar fields of arguments that may be objects: each read back from its root before its
// conversion.
JsResult<std::array<double, 7>> to_fields(Agent& agent, const ScopedCollection& values, GcScope& gc) {
  const size_t count = values.entry(agent.heap()).values.size();
  return calendar_fields(count, [&](size_t i) -> JsResult<double> {
    const Value v = i < count ? values.entry(agent.heap()).values[i] : Value::undefined();
    auto n = type_conversion::to_number(agent, v, gc);
    if (!n) return zw::Err(n.error());
    return n->into_f64(agent.heap());
  });
}

// MakeDate(MakeDay(yr, m, dt), MakeTime(h, min, s, milli)) of converted fields.
double compose(const std::array<double, 7>& f) {
  return make_date(make_day(make_full_year(f[0]), f[1], f[2]), make_time(f[3], f[4], f[5], f[6]));
}

// compose() of calendar arguments (at least `least` of them) that are all Integers below 10^9 in
// magnitude, without the conversions: the year's day number in integers as MakeDay's integer path
// has it, and a MakeTime sum that stays below 2^53, so exact in doubles as well. None for any
// other arguments.
std::optional<double> compose_integers(std::span<const Value> a, size_t least) {
  const size_t count = std::min<size_t>(a.size(), 7);
  if (count < least || count == 0) return std::nullopt;
  std::array<int64_t, 7> f = {0, 0, 1, 0, 0, 0, 0};
  for (size_t i = 0; i < count; ++i) {
    if (a[i].tag() != ValueTag::Integer) return std::nullopt;
    const int64_t v = a[i].integer_value();
    if (v <= -1000000000 || v >= 1000000000) return std::nullopt;
    f[i] = v;
  }
  // MakeFullYear, then MakeDay's bounds on the year.
  const int64_t year = f[0] >= 0 && f[0] <= 99 ? 1900 + f[0] : f[0];
  if (year <= -100000000 || year >= 100000000) return std::nullopt;
  const int64_t day = make_day_integers(year, f[1], f[2]);
  const int64_t time = make_time_integers(f[3], f[4], f[5], f[6]);
  return make_date(static_cast<double>(day), static_cast<double>(time));
}

// The string's own bytes when they are UTF-8 (a copy only to replace lone surrogates); the parser
// asks nothing that collects.
double parse_string(Agent& agent, String s) {
  std::string repaired;
  return parse_date(agent, s.as_wtf8(agent.heap()).to_string_lossy(repaired));
}

// Whether no argument is an object. ToPrimitive and ToNumber of primitives run no script and make
// no heap value, so then the arguments and the new target stay as they are without roots.
bool all_primitive(std::span<const Value> a) {
  return std::none_of(a.begin(), a.end(), [](Value v) { return v.is_object(); });
}

// The calendar fields of primitive arguments: nothing to root.
JsResult<std::array<double, 7>> primitive_fields(Agent& agent, std::span<const Value> a) {
  return calendar_fields(a.size(), [&](size_t i) {
    return type_conversion::to_f64_primitive(agent, i < a.size() ? a[i] : Value::undefined());
  });
}

// Steps 3-5 of the constructor when every argument is a primitive: the time value.
JsResult<double> time_value_of_primitives(Agent& agent, std::span<const Value> a) {
  if (a.empty()) return now_ms();
  if (a.size() == 1) {
    if (auto s = String::try_from(a[0])) return time_clip(parse_string(agent, *s));
    auto n = type_conversion::to_f64_primitive(agent, a[0]);
    if (!n) return zw::Err(n.error());
    return time_clip(*n);
  }
  if (const std::optional<double> local = compose_integers(a, 2)) return time_clip(date_prototype::utc(agent, *local));
  auto fields = primitive_fields(agent, a);
  if (!fields) return zw::Err(fields.error());
  return time_clip(date_prototype::utc(agent, compose(*fields)));
}

// Steps 6-7 of the constructor: O from NewTarget's prototype, with [[DateValue]] tv.
JsResult<Value> create_date(Agent& agent, Value new_target, double tv, GcScope& gc) {
  // 6. O = ? OrdinaryCreateFromConstructor(NewTarget, "%Date.prototype%", « [[DateValue]] »), after
  //    every conversion. A proxy new target is not supported.
  if (!new_target.is_function()) return zw::Err(fundamental::type_error(agent, "Function Proxies not yet supported"));
  // The running realm's own %Date% gives its %Date.prototype%, the record's default: the record
  // is made with its time value at once.
  if (new_target.tag() == ValueTag::BuiltinFunction &&
      new_target.heap_id() ==
          realm_intrinsics(agent.heap(), agent.current_realm()).get_intrinsic_default_constructor(ProtoIntrinsics::Date).id()) {
    return Value::heap(ValueTag::Date, date::create(agent.heap(), stored_time(tv)).id());
  }
  auto proto = ordinary::get_prototype_from_constructor(agent, Object::from_value(new_target), ProtoIntrinsics::Date, gc);
  if (!proto) return zw::Err(proto.error());
  auto o = ordinary::create_builtin_object(agent, ProtoIntrinsics::Date, *proto);
  if (!o) return zw::Err(o.error());
  // 7. O.[[DateValue]] = dv.
  date::set_time_value(agent.heap(), Date::from_id(o->value().heap_id()), stored_time(tv));
  return o->value();
}

// Whether ToNumber and ToPrimitive of every argument run no script and throw nothing.
bool all_plain(std::span<const Value> a) {
  return std::all_of(a.begin(), a.end(), [](Value v) {
    return v.is_number() || v.is_string() || v.is_boolean() || v.is_undefined() || v.is_null();
  });
}

}  // namespace

std::optional<Value> construct_direct(Agent& agent, std::span<const Value> a) {
  if (a.empty() || !all_plain(a)) return std::nullopt;
  JsResult<double> tv = time_value_of_primitives(agent, a);
  if (!tv) return std::nullopt;
  return Value::heap(ValueTag::Date, date::create(agent.heap(), stored_time(*tv)).id());
}

std::optional<Value> utc_direct(Agent& agent, std::span<const Value> a) {
  if (const std::optional<double> t = compose_integers(a, 1)) return time_value_number(agent, time_clip(*t));
  if (!all_plain(a)) return std::nullopt;
  JsResult<std::array<double, 7>> fields = primitive_fields(agent, a);
  if (!fields) return std::nullopt;
  return time_value_number(agent, time_clip(compose(*fields)));
}

std::optional<Value> parse_direct(Agent& agent, Value string) {
  const std::optional<String> s = String::try_from(string);
  if (!s) return std::nullopt;
  return time_value_number(agent, parse_string(agent, *s));
}

JsResult<Value> constructor(Agent& agent, Value, std::span<const Value> a, std::optional<Object> new_target,
                            GcScope& gc) {
  Heap& heap = agent.heap();
  // 1. If NewTarget is undefined, return ToDateString(the current time); no argument is read.
  if (!new_target) return String::from_str(heap, date_time_string(agent, now_ms()).view()).value();
  if (all_primitive(a)) {
    auto tv = time_value_of_primitives(agent, a);
    if (!tv) return zw::Err(tv.error());
    return create_date(agent, new_target->value(), *tv, gc);
  }
  NativeScope scope(heap);
  ScopedCollection values = ScopedCollection::scope_values(heap, std::vector<Value>(a.begin(), a.end()));
  Scoped<> target(heap, new_target->value());
  double tv = NAN;
  if (a.empty()) {
    // 3. No arguments: the current time.
    tv = now_ms();
  } else if (a.size() == 1) {
    // 4. One value: a Date's time value; else ToPrimitive, a String parsed and anything else
    //    converted with ToNumber; then TimeClip.
    const Value value = a[0];
    if (value.tag() == ValueTag::Date) {
      auto t = this_time_value(agent, value);
      if (!t) return zw::Err(t.error());
      tv = *t;
    } else {
      auto v = type_conversion::to_primitive(agent, value, type_conversion::PreferredType::Default, gc);
      if (!v) return zw::Err(v.error());
      if (auto s = String::try_from(*v)) {
        tv = parse_string(agent, *s);
      } else {
        auto n = type_conversion::to_number_primitive(agent, *v);
        if (!n) return zw::Err(n.error());
        tv = n->into_f64(heap);
      }
    }
    tv = time_clip(tv);
  } else {
    // 5. Calendar fields in local time.
    auto fields = to_fields(agent, values, gc);
    if (!fields) return zw::Err(fields.error());
    tv = time_clip(date_prototype::utc(agent, compose(*fields)));
  }
  return create_date(agent, target.get(heap), tv, gc);
}

JsResult<Value> now(Agent& agent, Value, std::span<const Value>, std::optional<Object>, GcScope&) {
  return time_value_number(agent, now_ms());
}

JsResult<Value> utc(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  if (const std::optional<double> t = compose_integers(a, 1)) return time_value_number(agent, time_clip(*t));
  if (all_primitive(a)) {
    auto fields = primitive_fields(agent, a);
    if (!fields) return zw::Err(fields.error());
    return time_value_number(agent, time_clip(compose(*fields)));
  }
  NativeScope scope(agent.heap());
  ScopedCollection values = ScopedCollection::scope_values(agent.heap(), std::vector<Value>(a.begin(), a.end()));
  // 1-8. y, m, dt, h, min, s, milli = ToNumber of each present argument (defaults +0, 1, +0).
  auto fields = to_fields(agent, values, gc);
  if (!fields) return zw::Err(fields.error());
  // 9-10. Return TimeClip(MakeDate(MakeDay(yr, m, dt), MakeTime(h, min, s, milli))).
  return time_value_number(agent, time_clip(compose(*fields)));
}

JsResult<Value> parse(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  // 1. s = ? ToString(string); its text read by the date-string parser.
  auto s = type_conversion::to_string(agent, fundamental::arg(a, 0), gc);
  if (!s) return zw::Err(s.error());
  return time_value_number(agent, parse_string(agent, *s));
}

}  // namespace vemla::date_constructor
