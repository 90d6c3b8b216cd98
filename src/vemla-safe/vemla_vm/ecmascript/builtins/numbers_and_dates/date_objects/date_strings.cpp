// Date.prototype's string forms, toJSON and [Symbol.toPrimitive] (ECMAScript 21.4.4).
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/date_objects/date_strings.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/date/date.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/date_objects/date_getters.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/date_objects/time_value.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"

namespace vemla::date_prototype {

namespace {

// Indexed by the week_day of CivilFields with Sunday as 0, so the epoch, a Thursday, reads entry
// 4. utc_string copies exactly three characters from an entry into a fixed slot, so each name here
// and in kMonths must stay three letters long.
constexpr std::string_view kWeekDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
// Indexed by a month that counts from 0, the reason iso_string adds 1 before it prints the month
// as a number.
constexpr std::string_view kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::string_view kInvalidDate = "Invalid Date";

// The year of DateString and toUTCString: "-" for a negative year, at least four digits.
void put_year(DateText& out, int32_t year) {
  // The sign goes out on its own ahead of the padded digits, so year -5 reads "-0005".
  if (year < 0) out.put('-');
  out.put_padded(year, 4);
}

// "HH:mm:ss" of the fields.
void put_clock(DateText& out, const CivilFields& f) {
  out.put_digits(f.hour, 2);
  out.put(':');
  out.put_digits(f.minute, 2);
  out.put(':');
  out.put_digits(f.second, 2);
}

// Exactly `width` decimal digits of v (below 10^width) at p.
template <unsigned width>
void digits_at(char* p, unsigned v) {
  // Fills from the last digit back, so leading zeros come by themselves: 7 at width 3 writes '7',
  // '0', '0' from right to left and reads "007". No terminator is written, and a larger v would
  // silently lose its high digits.
  for (unsigned i = width; i-- > 0; v /= 10) p[i] = static_cast<char>('0' + v % 10);
}

// "HH:mm:ss" of the fields at p.
void clock_at(char* p, const CivilFields& f) {
  digits_at<2>(p, f.hour);
  p[2] = ':';
  digits_at<2>(p + 3, f.minute);
  p[5] = ':';
  digits_at<2>(p + 6, f.second);
}

// Callers often pass the view of a temporary DateText, which lives only until the end of their
// return expression. The result is unwrapped on the spot, so there is no error path for them to
// handle.
Value text_value(Agent& agent, std::string_view text) { return String::from_str(agent.heap(), text).value(); }

// thisTimeValue, then the text of a valid time value or "Invalid Date".
template <typename Text>
JsResult<Value> string_form(Agent& agent, Value this_value, Text text) {
  auto t = this_time_value(agent, this_value);
  if (!t) return zw::Err(t.error());
  // Tested before the formatter runs, because the formatters passed in take calendar fields
  // straight from t and have no NaN check of their own.
  if (std::isnan(*t)) return text_value(agent, kInvalidDate);
  return text_value(agent, text(*t).view());
}

}  // namespace

// Expects a time value that is not NaN and that the caller has already shifted to local time; 0
// gives "Thu Jan 01 1970".
DateText date_string(double t) {
  const CivilFields f = civil_fields(t);
  DateText out;
  out.put(kWeekDays[f.week_day]);
  out.put(' ');
  out.put(kMonths[f.month]);
  out.put(' ');
  out.put_digits(f.date, 2);
  out.put(' ');
  put_year(out, f.year);
  return out;
}

// Like date_string, takes the shifted time. The text stops at "GMT" so that time_zone_string can
// be appended directly, as in "00:00:00 GMT+0000".
DateText time_string(double t) {
  const CivilFields f = civil_fields(t);
  DateText out;
  put_clock(out, f);
  out.put(" GMT");
  return out;
}

// Takes the unshifted instant, unlike date_string and time_string. Passing local time would look
// the offset up at a different instant and could pick the wrong one near an offset change.
DateText time_zone_string(Agent& agent, double tv) {
  // 1-4. The offset of instant tv, as LocalTime applies it.
  const double offset = offset_at(agent, tv);
  DateText out;
  // 5-6. "+" for a positive or zero offset, "-" otherwise; hours and minutes of its magnitude.
  out.put(offset >= 0 ? '+' : '-');
  // The magnitude is taken before the cast, since a negative remainder would turn into a huge
  // number as uint64_t. An offset of -12600000 ms gives 210 minutes, printed after the sign as
  // "0330".
  const auto minutes = static_cast<int64_t>(std::fabs(offset) / 60000);
  // The remainder by 24 keeps the hours within two digits.
  out.put_digits(static_cast<uint64_t>(minutes / 60 % 24), 2);
  out.put_digits(static_cast<uint64_t>(minutes % 60), 2);
  return out;
}

// Makes its own NaN check because to_string calls it directly, without going through string_form.
DateText date_time_string(Agent& agent, double tv) {
  DateText out;
  // 1. If tv is NaN, return "Invalid Date".
  if (std::isnan(tv)) {
    out.put(kInvalidDate);
    return out;
  }
  // 2-3. t = LocalTime(tv); DateString(t), " ", TimeString(t), TimeZoneString(tv).
  const double t = local_time(agent, tv);
  out.put(date_string(t));
  out.put(' ');
  out.put(time_string(t));
  out.put(time_zone_string(agent, tv));
  return out;
}

DateText utc_string(double tv) {
  const CivilFields f = civil_fields(tv);
  DateText out;
  // Years 0 to 9999, in four digits: "Thu, 01 Jan 1970 00:00:00 GMT" in one pass.
  if (f.year >= 0 && f.year <= 9999) {
    // The 29 characters are the whole fixed layout, and the offsets below must change together
    // with it. When extend yields null, control falls through to the piecewise code, which appends
    // to the same out.
    if (char* p = out.extend(29)) {
      kWeekDays[f.week_day].copy(p, 3);
      p[3] = ',';
      p[4] = ' ';
      digits_at<2>(p + 5, f.date);
      p[7] = ' ';
      kMonths[f.month].copy(p + 8, 3);
      p[11] = ' ';
      // The range test above makes the cast safe for the sign and guarantees that four digits are
      // enough.
      digits_at<4>(p + 12, static_cast<unsigned>(f.year));
      p[16] = ' ';
      clock_at(p + 17, f);
      std::string_view(" GMT").copy(p + 25, 4);
      return out;
    }
  }
  // Also serves years outside 0 to 9999, whose width varies: -1 gives "-0001" and 12345 takes five
  // digits.
  out.put(kWeekDays[f.week_day]);
  out.put(", ");
  out.put_digits(f.date, 2);
  out.put(' ');
  out.put(kMonths[f.month]);
  out.put(' ');
  put_year(out, f.year);
  out.put(' ');
  put_clock(out, f);
  out.put(" GMT");
  return out;
}

DateText iso_string(double tv) {
  const CivilFields f = civil_fields(tv);
  DateText out;
  // Years 0 to 9999: "1970-01-01T00:00:00.000Z" in one pass.
  if (f.year >= 0 && f.year <= 9999) {
    // As in utc_string, a fixed layout, here of 24 characters, with the piecewise code as the
    // fallback.
    if (char* p = out.extend(24)) {
      digits_at<4>(p, static_cast<unsigned>(f.year));
      p[4] = '-';
      digits_at<2>(p + 5, f.month + 1u);
      p[7] = '-';
      digits_at<2>(p + 8, f.date);
      p[10] = 'T';
      clock_at(p + 11, f);
      p[19] = '.';
      digits_at<3>(p + 20, f.millisecond);
      p[23] = 'Z';
      return out;
    }
  }
  // Years 0 to 9999 in four digits; any other with a sign and six.
  if (f.year >= 0 && f.year <= 9999) {
    out.put_digits(static_cast<uint64_t>(f.year), 4);
  } else {
    // Year 10000 becomes "+010000" and year -1 becomes "-000001".
    out.put(f.year < 0 ? '-' : '+');
    out.put_padded(f.year, 6);
  }
  out.put('-');
  out.put_digits(f.month + 1u, 2);
  out.put('-');
  out.put_digits(f.date, 2);
  out.put('T');
  put_clock(out, f);
  out.put('.');
  out.put_digits(f.millisecond, 3);
  out.put('Z');
  return out;
}

std::optional<Value> to_iso_string_direct(Agent& agent, Value receiver) {
  if (receiver.tag() != ValueTag::Date) return std::nullopt;
  const std::optional<int64_t> t = date::time_value(agent.heap(), Date::from_id(receiver.heap_id()));
  // An invalid date also gives none, since this return type cannot carry the RangeError that
  // to_iso_string raises for it.
  if (!t) return std::nullopt;
  return text_value(agent, iso_string(static_cast<double>(*t)).view());
}

std::optional<Value> to_utc_string_direct(Agent& agent, Value receiver) {
  if (receiver.tag() != ValueTag::Date) return std::nullopt;
  const std::optional<int64_t> t = date::time_value(agent.heap(), Date::from_id(receiver.heap_id()));
  // Unlike the ISO form, an invalid date has a text here, so none is returned only for a receiver
  // that is not a Date.
  if (!t) return text_value(agent, kInvalidDate);
  return text_value(agent, utc_string(static_cast<double>(*t)).view());
}

JsResult<Value> to_string(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  // 1-3. tv = thisTimeValue(this value); return ToDateString(tv).
  auto t = this_time_value(agent, this_value);
  if (!t) return zw::Err(t.error());
  return text_value(agent, date_time_string(agent, *t).view());
}

JsResult<Value> to_date_string(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  return string_form(agent, this_value, [&](double t) { return date_string(local_time(agent, t)); });
}

JsResult<Value> to_time_string(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  return string_form(agent, this_value, [&](double t) {
    // The clock is read from local time, while the offset appended next is looked up with the
    // original t.
    DateText text = time_string(local_time(agent, t));
    text.put(time_zone_string(agent, t));
    return text;
  });
}

JsResult<Value> to_utc_string(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  return string_form(agent, this_value, [](double t) { return utc_string(t); });
}

// Does not use string_form, because an invalid date must throw here instead of yielding a text.
JsResult<Value> to_iso_string(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  auto t = this_time_value(agent, this_value);
  if (!t) return zw::Err(t.error());
  // 4. If tv is not finite, throw a RangeError exception.
  if (std::isnan(*t)) return zw::Err(agent.create_exception_with_static_message(ErrorKind::RangeError, "Invalid Date"));
  return text_value(agent, iso_string(*t).view());
}

// Works on any object, not just a Date: the receiver's own conversion and its toISOString property
// decide the result.
JsResult<Value> to_json(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1. O = ? ToObject(this value).
  auto o = type_conversion::to_object(agent, this_value);
  if (!o) return zw::Err(o.error());
  NativeScope scope(heap);
  // Rooted because the conversion below can run script and trigger a collection; the final call
  // reads the object back from here instead of reusing o.
  Scoped<Object> held(heap, *o);
  // 2. tv = ? ToPrimitive(O, number) (Symbol.toPrimitive consulted first).
  auto tv = type_conversion::to_primitive(agent, o->value(), type_conversion::PreferredType::Number, gc);
  // An invalid Date normally converts to NaN and so ends as null below, before toISOString could
  // throw. A primitive that is not a Number goes on to the call.
  if (!tv) return zw::Err(tv.error());
  // 3. If tv is a Number and not finite, return null.
  if (auto n = Number::try_from(*tv); n && !std::isfinite(n->into_f64(heap))) return Value::null();
  // 4. Return ? Invoke(O, "toISOString").
  return operations_on_objects::invoke(agent, held.get(heap).value(), PropertyKey::from_static_str(heap, "toISOString"),
                                       {}, gc);
}

// Without an internationalisation library the locale forms are the plain ones.
JsResult<Value> to_locale_string(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object> nt,
                                 GcScope& gc) {
  // The arguments are passed along, but to_string reads none of them, so a locale or options
  // argument has no effect.
  return to_string(agent, this_value, a, nt, gc);
}

JsResult<Value> to_locale_date_string(Agent& agent, Value this_value, std::span<const Value> a,
                                      std::optional<Object> nt, GcScope& gc) {
  return to_date_string(agent, this_value, a, nt, gc);
}

JsResult<Value> to_locale_time_string(Agent& agent, Value this_value, std::span<const Value> a,
                                      std::optional<Object> nt, GcScope& gc) {
  return to_time_string(agent, this_value, a, nt, gc);
}

// Accepts any object as receiver, with no check for a Date.
JsResult<Value> to_primitive(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>,
                             GcScope& gc) {
  Heap& heap = agent.heap();
  // 1-2. If O is not an Object, throw a TypeError exception.
  if (!this_value.is_object()) {
    const std::string text = type_conversion::string_repr(agent, this_value, gc).to_string_lossy(heap);
    return zw::Err(agent.throw_exception(ErrorKind::TypeError, text + " is not an object"));
  }
  const Object o = Object::from_value(this_value);
  // 3-5. "string" and "default" try toString first, "number" valueOf first; any other hint throws.
  const Value hint = fundamental::arg(a, 0);
  // The hint is not converted: only a primitive string can match, and a missing hint arrives as
  // undefined and ends in the TypeError.
  if (auto s = String::try_from(hint)) {
    const std::string text = s->to_string_lossy(heap);
    // Treating "default" as "string" is what makes date + 1 concatenate text instead of adding to
    // the time value.
    if (text == "string" || text == "default") {
      return type_conversion::ordinary_to_primitive(agent, o, type_conversion::PreferredType::String, gc);
    }
    if (text == "number") {
      return type_conversion::ordinary_to_primitive(agent, o, type_conversion::PreferredType::Number, gc);
    }
  }
  // Reached both by a hint that is not a string and by a string that matches none of the three
  // names.
  const std::string got = type_conversion::string_repr(agent, hint, gc).to_string_lossy(heap);
  return zw::Err(agent.throw_exception(
      ErrorKind::TypeError, "Expected 'hint' to be \"string\", \"default\", or \"number\", got " + got));
}

}  // namespace vemla::date_prototype
