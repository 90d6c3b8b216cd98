// The Date built-ins from script: each case's completion value (a string the script builds) or its
// uncaught error ("Kind: message"), under a scripted host offset.
#include <gtest/gtest.h>

#include <string>

#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/date_objects/date_test_support.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script.h"

namespace vemla {
namespace {

struct DateCase {
  const char* source;
  const char* expected;
};

// The members are built in this order and destroyed in reverse: the agent is given the hooks, and
// the realm comes from the agent. One realm serves the whole of a test, so globals outlive a
// script: one that replaces Date must put it back, and a class name cannot be declared twice
// within a test.
class DateObjects : public testing::Test {
 protected:
  testing_support::ZoneHooks hooks;
  GcAgent gc_agent{{}, hooks};
  Agent& agent = gc_agent.agent();
  Heap& heap = agent.heap();
  RealmRoot root = realm::create_default_realm(gc_agent);
  Realm realm = gc_agent.get_realm_by_root(root);
  GcScope gc = heap.gc_scope();

  // Makes the new realm the running one before the first script; the context stays for the
  // fixture's life.
  DateObjects() { agent.push_execution_context(ExecutionContext::realm_only(realm)); }

  std::string run(const char* source) {
    // The helper S turns a result into text inside the script. It prints -0 as "0", which is why
    // cases about the sign of zero divide 1 by the value and expect Infinity or -Infinity. The
    // helper is a declaration and leaves no completion value, so the case's own last expression is
    // the result.
    auto r = script::run_script(agent, gc, std::string("function S(x) { return '' + x; }\n") + source);
    if (!r) return std::string(error_kind_name(r.error().kind)) + ": " + agent.error_message(r.error());
    // A case whose last value is not a string fails with this text instead of being converted
    // silently; wrap such values in S.
    if (!r->is_string()) return "(not a string)";
    return String::try_from(*r)->to_string_lossy(heap);
  }
  void check(std::initializer_list<DateCase> cases) {
    // A mismatch is reported with its script and the loop goes on, so later cases still run, with
    // whatever globals the earlier ones left.
    for (const DateCase& c : cases) EXPECT_EQ(run(c.source), c.expected) << c.source;
  }
};

// The expected numbers need the hooks' initial offset to be zero: new Date(2020, 0) is local time,
// yet must equal Date.UTC(2020). Years 0 to 99 mean 1900 and later, so 99 gives 1999, while 100
// and -1 stand as they are.
TEST_F(DateObjects, Constructor) {
  // The logging case passes eight arguments and expects "2020123456": seven are converted, left to
  // right, and the eighth never is. The Date whose valueOf throws shows that a Date argument is
  // read by its stored time value, without running script. The final "7710" is the four length
  // properties, 7, 7, 1 and 0, written one after another.
  check({
      {"typeof Date()", "string"},
      {"typeof Date(2020, 1)", "string"},
      {"S(new Date() instanceof Date)", "true"},
      {"S(new Date(2020, 0).getTime())", "1577836800000"},
      {"S(new Date(99, 0).getFullYear())", "1999"},
      {"S(new Date(100, 0).getFullYear())", "100"},
      {"S(new Date(-1, 0).getFullYear())", "-1"},
      {"S(new Date(2020, 12, 1).getTime() === new Date(2021, 0, 1).getTime())", "true"},
      {"S(new Date(NaN, 0).getTime())", "NaN"},
      {"S(new Date(2020, Infinity).getTime())", "NaN"},
      {"S(new Date(8.64e15 + 1).getTime())", "NaN"},
      {"S(new Date(8.64e15).getTime())", "8640000000000000"},
      {"S(1 / new Date(-0).getTime())", "Infinity"},
      {"S(new Date(1.9).getTime())", "1"},
      {"var d = new Date(5); d.valueOf = function () { throw 1; }; S(new Date(d).getTime())", "5"},
      {"S(new Date('2024-01-02').getTime())", "1704153600000"},
      {"S(new Date(new String('2024-01-02')).getTime())", "1704153600000"},
      {"S(new Date(true).getTime())", "1"},
      {"new Date(Symbol())", "TypeError: cannot convert symbol to number"},
      {"new Date(1n)", "TypeError: cannot convert bigint to number"},
      {"var log = ''; function v(n) { return {valueOf() { log += n; return n; }}; }"
       "new Date(v(2020), v(1), v(2), v(3), v(4), v(5), v(6), v(7)); log",
       "2020123456"},
      {"var log = ''; try { new Date({valueOf() { log += 'a'; throw 1; }}, {valueOf() { log += 'b'; }}); } "
       "catch (e) {} log",
       "a"},
      {"class F {}; var d = Reflect.construct(Date, [], F); S(Object.getPrototypeOf(d) === F.prototype)", "true"},
      {"S(Date.UTC())", "NaN"},
      {"S(Date.UTC(2020))", "1577836800000"},
      {"S(Date.UTC(2020, 0, 1, 0, 0, 0, 0.9))", "1577836800000"},
      {"S(Date.UTC(99))", "915148800000"},
      {"S(Date.parse())", "NaN"},
      {"S(Date.parse('2024-01-02T00:00:00Z'))", "1704153600000"},
      {"var a = Date.now(), b = Date.now.call(null); S(Number.isInteger(a) && b >= a)", "true"},
      {"S(Date.length) + S(Date.UTC.length) + S(Date.parse.length) + S(Date.now.length)", "7710"},
  });
}

// Calendar fields given as Integers take a shorter way than the same fields given as strings
// (converted one by one): both must give the same time value, at the edges of the year, month and
// range rules too, in local time (New York, across its changes) and in UTC.
TEST_F(DateObjects, IntegerFieldsComposeAsConvertedOnes) {
  // Affects the local form alone; Date.UTC has to give the same with any zone.
  hooks.new_york_2024();
  // Several entries overflow on purpose. Month -13 of 2024 is December 2022, and its day 0 is 30
  // November 2022; month 25 is February 2026, and its day 400 is 7 March 2027. In UTC, 275760, 8,
  // 13 is exactly 8.64e15 and one millisecond more gives NaN; -271821, 3, 20 is the lower end in
  // the same way. The last entry has an eighth value, which must be ignored.
  const char* const fields[] = {
      "2024, 2, 10, 2, 30",  // a skipped local hour
      "2024, 10, 3, 1, 30",  // a repeated local hour
      "99, 11, 31, 23, 59, 59, 999",
      "0, 0", "100, 0", "-1, -1, -1", "2024, -13, 0", "2024, 25, 400",
      "1970, 0, 1, -1, 0, 0, -1", "1970, 0, 1, 0, 0, 0, 0",
      "275760, 8, 13", "275760, 8, 13, 0, 0, 0, 1", "-271821, 3, 20", "-271821, 3, 19, 23, 59, 59, 999",
      "99999999, 0", "-99999999, 0", "2000, 999999999", "2000, 0, -999999999",
      "2000, 0, 1, 999999999, 999999999, 999999999, 999999999", "2000, 0, 1, 0, 0, 0, 0, 5",
  };
  for (const char* f : fields) {
    const std::string integers = f;
    std::string strings;
    // Each comma becomes a closing quote, a comma and an opening quote, while the blank after it
    // stays: 2024, 2 turns into '2024', ' 2' once the outer quotes are added. The leading blank
    // does no harm, as converting a string to a number trims it.
    for (const char c : integers) strings += c == ',' ? std::string("', '") : std::string(1, c);
    strings = "'" + strings + "'";
    // The percent sign marks the place of the arguments. It is replaced once in each copy, so a
    // form must hold exactly one.
    for (const char* form : {"new Date(%).getTime()", "Date.UTC(%)"}) {
      std::string a = form, b = form;
      a.replace(a.find('%'), 1, integers);
      b.replace(b.find('%'), 1, strings);
      // The two ways are compared with each other and not with a fixed number; absolute values are
      // pinned by the check below and by the other tests.
      EXPECT_EQ(run(("S(" + a + ")").c_str()), run(("S(" + b + ")").c_str())) << a;
    }
  }
  // The remainder of integers takes the sign of the dividend, and an exact division of a negative
  // dividend must give -0: -9 % 3 is -0, so 1 divided by it is -Infinity. The operands of 1e15
  // check the same beyond 32 bits, as 1e15 leaves 6 when divided by 7.
  check({
      {"S(Date.UTC(2024))", "1704067200000"},
      {"S(Date.UTC())", "NaN"},
      {"S(1 / (new Date(-86400000).getTime() % 86400000))", "-Infinity"},
      {"S([-8 % 3, 8 % -3, -8 % -3, 1 / (-9 % 3), 1 / (-0 % 5), -1e15 % 7, 1e15 % -7])", "-2,2,-2,-Infinity,-Infinity,-6,6"},
  });
}

// The field setters given Integers work in integers; given the same fields as strings they take
// the full way. Both must store the same time value, for every setter, in New York's local time
// across its changes and at the ends of the range.
TEST_F(DateObjects, IntegerSetterArgumentsSetAsConvertedOnes) {
  // Set once for the whole test; the loops below make a new Date for each script, so no setter
  // sees the result of another.
  hooks.new_york_2024();
  const char* const setters[] = {"FullYear", "Month", "Date", "Hours", "Minutes", "Seconds", "Milliseconds"};
  // The first is the instant New York's clocks go forward, 07:00 UTC on 10 March 2024; the second
  // is the last millisecond before they go back on 3 November. Then come both sides of the epoch,
  // both ends of the range, and the start of year -1.
  const char* const dates[] = {"1710054000000", "1730613600000 - 1", "0", "-1", "8.64e15", "-8.64e15", "-62198755200000"};
  // The lists are longer than some setters take: "1, 30" gives setMilliseconds one argument too
  // many, which must be ignored in both forms. Large and negative values carry into the higher
  // fields or leave the range, and then both forms must give NaN.
  const char* const arguments[] = {"0", "-1", "2024, 2, 10", "1, 30", "99, -13, 400, 1000", "999999999", "-999999999, 5",
                                   "275760, 8, 13", "23, 59, 59, 999", "2"};
  for (const char* date : dates) {
    for (const char* setter : setters) {
      for (const char* utc : {"", "UTC"}) {
        for (const char* args : arguments) {
          const std::string integers = args;
          std::string strings;
          for (const char c : integers) strings += c == ',' ? std::string("', '") : std::string(1, c);
          // The text stops before the parenthesis, as in new Date(0).setUTCHours, so that the same
          // call can be finished with either argument list. The outer quotes of the string list
          // are added there too.
          const std::string call = std::string("new Date(") + date + ").set" + utc + setter;
          // What is compared is the setter's return value. Seven dates, seven setters, two zones
          // and ten lists make 980 comparisons.
          EXPECT_EQ(run(("S(" + call + "(" + integers + "))").c_str()), run(("S(" + call + "('" + strings + "'))").c_str()))
              << call << "(" << integers << ")";
        }
      }
    }
  }
}

// new Date, Date.UTC, Date.parse, toISOString and toUTCString have short forms for plain
// arguments; what they leave to the full entries must still convert, throw and look up as those do.
TEST_F(DateObjects, ShortFormsLeaveTheRestToTheFullEntries) {
  // The object with a counting valueOf expects 2, month 1 plus one conversion, so the arguments
  // must not be converted by a short form and then again by the full entry. In the subclass case 5
  // plus true is 6, which proves the prototype as well as the time. A new.target whose prototype
  // is null falls back to Date.prototype, and a replaced global Date must be called in place of
  // the built-in. Date.parse(5) reads the text "5" as May 2001.
  check({
      {"S(new Date(2020, 0, 1.5, '1').getTime())", "1577840400000"},
      {"S(new Date(true, null).getTime())", "-2177452800000"},
      {"S(new Date(undefined).getTime())", "NaN"},
      {"S(new Date('x', 0).getTime())", "NaN"},
      {"var n = 0; S(new Date(2020, { valueOf: function () { n++; return 1; } }).getMonth() + n)", "2"},
      {"new Date(Symbol())", "TypeError: cannot convert symbol to number"},
      {"new Date(2020, 1n)", "TypeError: cannot convert bigint to number"},
      {"class D extends Date {} var d = new D(5); S(d.getTime() + (d instanceof D))", "6"},
      {"function F() {} F.prototype = Date.prototype; var o = Reflect.construct(Date, [7], F); S(Object.getPrototypeOf(o) === Date.prototype)", "true"},
      {"var f = function () {}; f.prototype = null; S(Object.getPrototypeOf(Reflect.construct(Date, [7], f)) === Date.prototype)", "true"},
      {"var RealDate = Date; Date = function () { return { mark: 1 }; }; var m = new Date(1).mark; Date = RealDate; S(m)", "1"},
      {"S(Date.UTC(2020, '1', true))", "1580515200000"},
      {"Date.UTC(2020, Symbol())", "TypeError: cannot convert symbol to number"},
      {"S(Date.UTC(2020, { valueOf: function () { return 2; } }))", "1583020800000"},
      {"S(Date.parse({ toString: function () { return '1970-01-01T00:00:01Z'; } }))", "1000"},
      {"S(Date.parse(5))", "988675200000"},
      {"new Date(NaN).toISOString()", "RangeError: Invalid Date"},
      {"S(new Date(NaN).toUTCString())", "Invalid Date"},
      {"Date.prototype.toISOString.call({})", "TypeError: this is not a Date object."},
      {"Date.prototype.toUTCString.call(1)", "TypeError: this is not a Date object."},
      {"S(new Date(-1).toISOString() + ' ' + new Date(-1).toUTCString())", "1969-12-31T23:59:59.999Z Wed, 31 Dec 1969 23:59:59 GMT"},
  });
}

// These expectations hold with a host offset of zero. The sign and width of a year depend on the
// form: year -1 is -000001 in toISOString but -0001 in toUTCString, and 275760 has a plus sign in
// the first alone. An invalid date makes toISOString throw, while the other printed forms return
// "Invalid Date" and toJSON returns null.
TEST_F(DateObjects, StringForms) {
  // toJSON accepts any object: it converts the receiver to a primitive first, gives null for a
  // number that is not finite, and otherwise calls the receiver's own toISOString. The result "0
  // 47" says that Date.prototype has no enumerable string keys and 47 own string-named properties,
  // so adding or removing one changes this case. toGMTString and toUTCString are one function
  // object, getTime and valueOf are two.
  check({
      {"new Date(0).toISOString()", "1970-01-01T00:00:00.000Z"},
      {"new Date(-1).toISOString()", "1969-12-31T23:59:59.999Z"},
      {"new Date(8.64e15).toISOString()", "+275760-09-13T00:00:00.000Z"},
      {"new Date(-8.64e15).toISOString()", "-271821-04-20T00:00:00.000Z"},
      {"new Date(Date.UTC(10000, 0)).toISOString()", "+010000-01-01T00:00:00.000Z"},
      {"new Date(Date.UTC(-1, 0)).toISOString()", "-000001-01-01T00:00:00.000Z"},
      {"new Date(NaN).toISOString()", "RangeError: Invalid Date"},
      // The four-digit years end at 0 and 9999; beyond either, six digits and a sign.
      {"new Date(Date.UTC(9999, 11, 31, 23, 59, 59, 999)).toISOString()", "9999-12-31T23:59:59.999Z"},
      {"new Date(-62167219200000).toISOString()", "0000-01-01T00:00:00.000Z"},
      {"new Date(-62167219200001).toISOString()", "-000001-12-31T23:59:59.999Z"},
      {"new Date(Date.UTC(-10000, 0)).toISOString()", "-010000-01-01T00:00:00.000Z"},
      {"new Date(Date.UTC(100000, 0, 1, 1, 2, 3, 4)).toISOString()", "+100000-01-01T01:02:03.004Z"},
      {"new Date(Date.UTC(-10000, 0)).toUTCString()", "Sat, 01 Jan -10000 00:00:00 GMT"},
      {"Date.prototype.toISOString.call(new Date(8.64e15 + 1))", "RangeError: Invalid Date"},
      {"Date.prototype.toISOString.call({})", "TypeError: this is not a Date object."},
      // Text with a lone surrogate is read with U+FFFD in its place; other text as it is.
      {"S(Date.parse('2024-01-02\\ud800'))", "NaN"},
      {"S(Date.parse('Tue Jan 02 2024 00:00:00 GMT+0000 (\\ud800)'))", "1704153600000"},
      {"S(Date.parse('Tue Jan 02 2024 00:00:00 GMT+0000 (\\u00e9t\\u00e9)'))", "1704153600000"},
      {"[new Date(NaN).toString(), new Date(NaN).toDateString(), new Date(NaN).toTimeString(),"
       " new Date(NaN).toUTCString(), S(new Date(NaN).toJSON())].join()",
       "Invalid Date,Invalid Date,Invalid Date,Invalid Date,null"},
      {"new Date(0).toString()", "Thu Jan 01 1970 00:00:00 GMT+0000"},
      {"new Date(0).toUTCString()", "Thu, 01 Jan 1970 00:00:00 GMT"},
      {"new Date(Date.UTC(-1, 0)).toUTCString()", "Fri, 01 Jan -0001 00:00:00 GMT"},
      {"new Date(8.64e15).toUTCString()", "Sat, 13 Sep 275760 00:00:00 GMT"},
      {"new Date(8.64e15).toDateString()", "Sat Sep 13 275760"},
      {"Date.prototype.toGMTString === Date.prototype.toUTCString ? 'same' : 'two'", "same"},
      {"Date.prototype.toString.call({})", "TypeError: this is not a Date object."},
      {"Date.prototype.toString.call(Date.prototype)", "TypeError: this is not a Date object."},
      {"new Date(0).toLocaleString()", "Thu Jan 01 1970 00:00:00 GMT+0000"},
      {"new Date(0).toLocaleDateString() + '|' + new Date(0).toLocaleTimeString()",
       "Thu Jan 01 1970|00:00:00 GMT+0000"},
      {"Date.prototype[Symbol.toPrimitive].call(1, 'number')", "TypeError: 1 is not an object"},
      {"var d = new Date(0); S(d[Symbol.toPrimitive]('default') === d.toString())", "true"},
      {"S(new Date(5)[Symbol.toPrimitive]('number'))", "5"},
      {"new Date(0)[Symbol.toPrimitive](undefined)",
       "TypeError: Expected 'hint' to be \"string\", \"default\", or \"number\", got undefined"},
      {"S(Date.prototype.toJSON.call({ valueOf() { return Infinity; } }))", "null"},
      {"Date.prototype.toJSON.call({ valueOf() { return 1; }, toISOString() { return 'x'; } })", "x"},
      {"S(Date.prototype.toJSON.call({ [Symbol.toPrimitive]() { return Infinity; }, valueOf() { return 1; },"
       " toISOString() { return 'x'; } }))",
       "null"},
      {"S(Object.keys(Date.prototype).length) + ' ' + S(Object.getOwnPropertyNames(Date.prototype).length)", "0 47"},
      {"S(Date.prototype.getTime === Date.prototype.valueOf)", "false"},
  });
}

TEST_F(DateObjects, StringFormsInLocalTime) {
  // The offset is in seconds, so this is five hours behind UTC. It can be changed between checks,
  // because each script makes its own Dates and none carries a remembered offset over.
  hooks.standard = -18000;
  check({
      {"new Date(0).toString()", "Wed Dec 31 1969 19:00:00 GMT-0500"},
      {"new Date(0).toTimeString()", "19:00:00 GMT-0500"},
      {"new Date(0).toDateString()", "Wed Dec 31 1969"},
  });
  // 5430 seconds are 90 and a half minutes; the half minute is dropped from both the clock and the
  // printed offset, giving 01:30:00 and +0130.
  hooks.standard = 5430;
  check({{"new Date(0).toString()", "Thu Jan 01 1970 01:30:00 GMT+0130"}});
  // Less than a minute is cut towards zero. Rounding down would give 23:59 on the day before, with
  // -0001.
  hooks.standard = -30;
  check({{"new Date(0).toString()", "Thu Jan 01 1970 00:00:00 GMT+0000"}});
  // The longest texts: six-digit years with a local offset at both ends of the range.
  hooks.standard = 50400;
  // Fourteen hours past the last time value is no valid time value itself, yet it must still print
  // as a local time.
  check({{"new Date(8.64e15).toString()", "Sat Sep 13 275760 14:00:00 GMT+1400"}});
  hooks.standard = -43200;
  check({{"new Date(-8.64e15).toString()", "Mon Apr 19 -271821 12:00:00 GMT-1200"},
         {"new Date(-8.64e15).toTimeString()", "12:00:00 GMT-1200"}});
  // Printed forms read back to the same time value.
  hooks.new_york_2024();
  // The step is three days, five hours and seven seconds, so the 115 times wander through the
  // hours of the day and fall under both of New York's offsets. A failure puts the time value in
  // ok, so the mismatch names it. The two forms without milliseconds are compared after
  // subtracting t % 1000.
  check({{"var ok = true; for (var t = 1704067200000; t < 1735689600000; t += 86400000 * 3 + 3600000 * 5 + 7000) {"
          " var d = new Date(t); if (Date.parse(d.toString()) !== t - t % 1000 || Date.parse(d.toUTCString()) !== t - t % 1000"
          " || Date.parse(d.toISOString()) !== t) { ok = t; break; } } S(ok)",
          "true"}});
}

TEST_F(DateObjects, Getters) {
  // The receiver must be a Date object itself; a Proxy around one is refused. One millisecond
  // before the epoch checks that fields are rounded down and not towards zero: 23:59:59.999 on
  // Wednesday (3), 31 December (month 11) 1969. The argument of getHours(5) must have no effect.
  check({
      {"Date.prototype.getDate.call({})", "TypeError: this is not a Date object."},
      {"Date.prototype.getTime.call(0)", "TypeError: this is not a Date object."},
      {"Date.prototype.getHours.call(Date.prototype)", "TypeError: this is not a Date object."},
      {"Date.prototype.getDay.call(new Proxy(new Date(0), {}))", "TypeError: this is not a Date object."},
      {"var d = new Date(NaN); [d.getDate(), d.getDay(), d.getFullYear(), d.getHours(), d.getMilliseconds(),"
       " d.getMinutes(), d.getMonth(), d.getSeconds(), d.getTime(), d.getTimezoneOffset(), d.getUTCDate(),"
       " d.getUTCFullYear(), d.getYear()].join()",
       "NaN,NaN,NaN,NaN,NaN,NaN,NaN,NaN,NaN,NaN,NaN,NaN,NaN"},
      {"var d = new Date(-1); [d.getUTCMilliseconds(), d.getUTCSeconds(), d.getUTCMinutes(), d.getUTCHours(),"
       " d.getUTCDay(), d.getUTCDate(), d.getUTCMonth(), d.getUTCFullYear()].join()",
       "999,59,59,23,3,31,11,1969"},
      {"var d = new Date(0); [d.getUTCDay(), d.getUTCFullYear(), d.getUTCMonth(), d.getUTCDate()].join()", "4,1970,0,1"},
      {"[new Date(8.64e15).getUTCFullYear(), new Date(-8.64e15).getUTCFullYear(), new Date(-8.64e15).getTime()].join()",
       "275760,-271821,-8640000000000000"},
      {"S(new Date(0).getYear())", "70"},
      {"S(new Date(0).getHours(5))", "0"},
  });
  hooks.standard = 5430;
  // getTimezoneOffset has the opposite sign to the host's offset: 5430 seconds ahead gives -90,
  // and the same cut to whole minutes leaves the clock at minute 30.
  check({{"S(new Date(0).getTimezoneOffset()) + ' ' + S(new Date(0).getMinutes())", "-90 30"}});
  hooks.standard = -5430;
  // -90.5 minutes are cut to -90 and then negated; rounding down would give 91.
  check({{"S(new Date(0).getTimezoneOffset())", "90"}});
}

// The local getters ask the host once per time value and remember its answer in the Date: a
// new time value (setTime, a setter, across a daylight-saving change) asks again.
TEST_F(DateObjects, LocalGettersRememberTheOffsetOfTheirTimeValue) {
  hooks.new_york_2024();
  struct CountedCase {
    const char* source;
    const char* expected;
    int calls;  // the host's answers the script needed
  };
  // In the second case the time moves from 06:59 to 07:00 UTC, where New York goes from 01:59 to
  // 03:00; an offset kept from before would give hour 2 and 300. In the third the local clock
  // reads 01:30 both times and only the offset tells them apart. The last case reads three Dates
  // in turn, five times over: 19 + 20 + 17 is 56, times five is 280, with three questions for
  // fifteen reads, so the answers must be kept per Date.
  const CountedCase cases[] = {
      {"var d = new Date(Date.UTC(2024, 2, 10, 6, 59)); [d.getHours(), d.getMinutes(), d.getDay(), d.getDate(),"
       " d.getTimezoneOffset(), d.getHours()].join()",
       "1,59,0,10,300,1", 1},
      {"var d = new Date(Date.UTC(2024, 2, 10, 6, 59)); var a = d.getHours(); d.setTime(d.getTime() + 60000);"
       " [a, d.getHours(), d.getTimezoneOffset(), d.getMinutes()].join()",
       "1,3,240,0", 2},
      {"var d = new Date(Date.UTC(2024, 10, 3, 5, 30)); var a = d.getHours(); d.setUTCHours(6);"
       " [a, d.getHours(), d.getMinutes(), d.getTimezoneOffset()].join()",
       "1,1,30,300", 2},
      {"var d = new Date(NaN); [d.getHours(), d.getTimezoneOffset()].join()", "NaN,NaN", 0},
      // The ends of the time value range, whose local times lie outside it.
      {"var d = new Date(8.64e15); [d.getFullYear(), d.getMonth(), d.getDate(), d.getHours(), d.getTimezoneOffset()].join()",
       "275760,8,12,19,300", 1},
      {"var d = new Date(-8.64e15); [d.getFullYear(), d.getMonth(), d.getDate(), d.getHours(), d.getDay()].join()",
       "-271821,3,19,19,1", 1},
      {"var d = new Date(0); d.setFullYear(10000); var a = d.getHours(); d.setFullYear(-1);"
       " [a, d.getFullYear(), d.getHours()].join()",
       "19,-1,19", 8},  // each local setter asks three times, each getter after it once
      {"var ds = [new Date(0), new Date(1e12), new Date(-1e12)]; var s = 0;"
       " for (var r = 0; r < 5; r++) for (var i = 0; i < 3; i++) s += ds[i].getHours(); S(s)",
       "280", 3},
  };
  for (const CountedCase& c : cases) {
    // Cleared for each script, as the hooks are shared by the whole test and the counts are exact.
    hooks.calls = 0;
    EXPECT_EQ(run(c.source), c.expected) << c.source;
    EXPECT_EQ(hooks.calls, c.calls) << c.source;
  }
}

// The order of steps is what many of these cases fix. The receiver is checked before an argument
// is converted, and arguments are converted left to right even when the date is invalid. The old
// time value is read before the conversions: a valueOf that sets the Date to 86400000 does not
// alter the result, which is one hour from 0, 3600000. A conversion that throws leaves the stored
// value as it was.
TEST_F(DateObjects, Setters) {
  // An absent argument keeps the old field, while an explicit undefined gives NaN:
  // setUTCMinutes(1) on 1234 keeps the 1.234 seconds and gives 61234. On an invalid date the
  // full-year setters and setYear start from time 0, whereas setMinutes stays NaN. setYear maps 99
  // to 1999 and leaves 2000 alone.
  check({
      {"var called = false; try { Date.prototype.setTime.call({}, {valueOf() { called = true; }}); } catch (e) {"
       " called = e.message + ' ' + called; } called",
       "this is not a Date object. false"},
      {"var log = ''; function v(n) { return {valueOf() { log += n; return n; }}; }"
       "new Date(0).setHours(v(1), v(2)); new Date(NaN).setFullYear(v(3), v(4), v(5)); log",
       "12345"},
      {"var d = new Date(0); S(d.setUTCHours({valueOf() { d.setTime(86400000); return 1; }}))", "3600000"},
      {"var called = false; var d = new Date(NaN); [S(d.setMinutes({valueOf() { called = true; return 5; }})),"
       " S(d.getTime()), S(called)].join()",
       "NaN,NaN,true"},
      {"S(new Date(NaN).setUTCFullYear(2020))", "1577836800000"},
      {"S(new Date(NaN).setFullYear(2020))", "1577836800000"},
      {"var d = new Date(0); S(d.setUTCMinutes(1, undefined)) + ' ' + S(new Date(1234).setUTCMinutes(1))",
       "NaN 61234"},
      {"S(new Date(0).setMilliseconds())", "NaN"},
      {"var d = new Date(0); [d.setTime(-0.5), 1 / d.getTime(), d.setTime(8.64e15), d.setTime(8.64e15 + 1),"
       " d.setTime(Infinity), d.setTime('1000')].join()",
       "0,Infinity,8640000000000000,NaN,NaN,1000"},
      {"var d = new Date(0); S(d.setUTCFullYear(275760, 8, 13)) + ' ' + S(d.setUTCMilliseconds(1))",
       "8640000000000000 NaN"},
      {"[new Date(0).setUTCDate(0), new Date(0).setUTCMonth(12), new Date(0).setUTCHours(-1)].join()",
       "-86400000,31536000000,-3600000"},
      {"var d = new Date(5); try { d.setUTCSeconds(Symbol()); } catch (e) {} S(d.getTime())", "5"},
      {"S(new Date(0).setYear(99)) + ' ' + S(new Date(0).setYear(2000)) + ' ' + S(new Date(0).setYear(NaN))",
       "915148800000 946684800000 NaN"},
      {"S(new Date(NaN).setYear(1971))", "31536000000"},
      {"S(new Date(0).setFullYear(1e9))", "NaN"},
  });
  // From here the local rules matter. The skipped 02:30 is read with the offset before the change,
  // so it is 07:30 UTC; the repeated 01:30 is taken as the first of the two, 05:30 UTC. Moving
  // from 9 to 10 March with setDate keeps the wall clock at 12, so the two instants are 23 hours
  // apart.
  hooks.new_york_2024();
  check({
      {"S(new Date(2024, 2, 10, 5).toISOString())", "2024-03-10T09:00:00.000Z"},
      {"S(new Date(2024, 2, 10, 2, 30).toISOString())", "2024-03-10T07:30:00.000Z"},
      {"S(new Date(2024, 10, 3, 1, 30).toISOString())", "2024-11-03T05:30:00.000Z"},
      {"var d = new Date(2024, 2, 9, 12); d.setDate(10); S(d.getHours()) + ' ' + d.toISOString()",
       "12 2024-03-10T16:00:00.000Z"},
  });
}

}  // namespace
}  // namespace vemla
