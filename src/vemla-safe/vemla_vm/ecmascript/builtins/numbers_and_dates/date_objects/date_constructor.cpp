// The Date constructor, Date.now, Date.UTC and Date.parse (ECMAScript 21.4.2 and 21.4.3).
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/date_objects/date_constructor.h"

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
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla::date_constructor {

namespace {

using namespace date_prototype;

// The seven calendar arguments of Date(y, m, ...) and Date.UTC, converted with ToNumber in order
// from `values` (read back from their roots before each conversion); absent ones take their
// defaults (month +0, date 1, the rest +0).
JsResult<std::array<double, 7>> to_fields(Agent& agent, const ScopedCollection& values, GcScope& gc) {
  std::array<double, 7> fields = {NAN, 0, 1, 0, 0, 0, 0};
  const size_t count = std::min<size_t>(values.entry(agent.heap()).values.size(), 7);
  for (size_t i = 0; i < std::max<size_t>(count, 1); ++i) {
    const Value v = i < count ? values.entry(agent.heap()).values[i] : Value::undefined();
    auto n = type_conversion::to_number(agent, v, gc);
    if (!n) return zw::Err(n.error());
    fields[i] = n->into_f64(agent.heap());
  }
  return fields;
}

// MakeDate(MakeDay(yr, m, dt), MakeTime(h, min, s, milli)) of converted fields.
double compose(const std::array<double, 7>& f) {
  return make_date(make_day(make_full_year(f[0]), f[1], f[2]), make_time(f[3], f[4], f[5], f[6]));
}

double parse_string(Agent& agent, String s) { return parse_date(agent, s.to_string_lossy(agent.heap())); }

}  // namespace

JsResult<Value> constructor(Agent& agent, Value, std::span<const Value> a, std::optional<Object> new_target,
                            GcScope& gc) {
  Heap& heap = agent.heap();
  // 1. If NewTarget is undefined, return ToDateString(the current time); no argument is read.
  if (!new_target) return String::from_str(heap, date_time_string(agent, now_ms())).value();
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
  // 6. O = ? OrdinaryCreateFromConstructor(NewTarget, "%Date.prototype%", « [[DateValue]] »), after
  //    every conversion. A proxy new target is not supported.
  const Value nt = target.get(heap);
  if (!nt.is_function()) return zw::Err(fundamental::type_error(agent, "Function Proxies not yet supported"));
  auto proto = ordinary::get_prototype_from_constructor(agent, Object::from_value(nt), ProtoIntrinsics::Date, gc);
  if (!proto) return zw::Err(proto.error());
  auto o = ordinary::create_builtin_object(agent, ProtoIntrinsics::Date, *proto);
  if (!o) return zw::Err(o.error());
  // 7. O.[[DateValue]] = dv.
  date::set_time_value(heap, Date::from_id(o->value().heap_id()), stored_time(tv));
  return o->value();
}

JsResult<Value> now(Agent& agent, Value, std::span<const Value>, std::optional<Object>, GcScope&) {
  return time_value_number(agent, now_ms());
}

JsResult<Value> utc(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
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
