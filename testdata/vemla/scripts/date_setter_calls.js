// Date setters called as methods, through call and apply and under a loop: Number, undefined,
// missing and extra arguments, arguments whose ToNumber is observable (in order, once, the time
// value read before them), invalid dates, results out of range, and receivers that are no Date.
var out = [];
var local = ["setFullYear", "setMonth", "setDate", "setHours", "setMinutes", "setSeconds", "setMilliseconds"];
var names = ["setTime"];
for (var i = 0; i < local.length; i++) names.push(local[i], local[i].replace("set", "setUTC"));
var argLists = [[], [undefined], [0], [-0], [1], [-1], [59, 59, 999, 12], [2000, 1, 29], [1e9], [-1e9, 5],
  [NaN], [Infinity], [1.9, -2.5], [8.64e15], [12, undefined, 3], [275760, 8, 13], [-271821, 3, 19, 0]];
var bases = [0, 951782400123, -62198755200000, 8.64e15, NaN];
for (var b = 0; b < bases.length; b++) {
  var rows = [];
  for (var n = 0; n < names.length; n++) {
    var r = [];
    for (var a = 0; a < argLists.length; a++) {
      var d = new Date(bases[b]);
      var v = d[names[n]].apply(d, argLists[a]);
      r.push(v === d.getTime() || (v !== v && d.getTime() !== d.getTime()) ? v : "mismatch " + v);
    }
    rows.push(names[n] + " " + r.join(","));
  }
  out.push(rows.join("\n"));
}
// Conversions: each argument once, in order, after the time value was read; a later argument's
// valueOf that changes the date does not change the base.
var log = [];
function num(x, name) { return { valueOf: function () { log.push(name); return x; } }; }
var d1 = new Date(0);
out.push(d1.setHours(num(5, "h"), num(6, "m"), num(7, "s"), num(8, "ms"), num(9, "extra")) + " " + log.join(","));
log = [];
var d2 = new Date(86400000);
out.push(d2.setMonth(num(2, "month"), { valueOf: function () { d2.setTime(0); log.push("date"); return 3; } }) + " " + log.join(","));
log = [];
var d3 = new Date(NaN);
out.push(d3.setDate(num(4, "nan-date")) + " " + log.join(",") + " " + d3.getTime());
out.push(new Date(NaN).setFullYear(2001) + "," + new Date(NaN).setUTCFullYear(2001, 5) + "," + new Date(NaN).setUTCMonth(1));
// Strings, booleans and null convert; a throwing one stops before the date changes.
var d4 = new Date(0);
out.push([d4.setUTCSeconds("30"), d4.setUTCMinutes(true), d4.setUTCHours(null), d4.setUTCDate(" 2 "), d4.setTime("77")].join(","));
var d5 = new Date(5000);
try { d5.setMinutes(1, { valueOf: function () { throw new RangeError("x"); } }); } catch (e) { out.push("threw " + e.constructor.name + " " + d5.getTime()); }
try { d5.setTime(Symbol("t")); } catch (e) { out.push("symbol " + e.constructor.name + " " + d5.getTime()); }
try { d5.setUTCDate(1n); } catch (e) { out.push("bigint " + e.constructor.name + " " + d5.getTime()); }
// One call site per setter, long enough for its caches.
var d6 = new Date(0), s = 0;
for (var k = 0; k < 2000; k++) {
  d6.setFullYear(1900 + k % 200, k % 12, 1 + k % 28);
  d6.setHours(k % 24, k % 60);
  d6.setUTCMinutes(k % 60, k % 60, k % 1000);
  s += d6.setUTCDate(1 + k % 31) % 17 + d6.setMilliseconds(k) % 5 + d6.setTime(d6.getTime() + 1) % 3;
}
out.push(s + " " + d6.toISOString());
// Through call, apply, bound and borrowed calls; receivers that are no Date.
var st = Date.prototype.setUTCHours;
out.push([st.call(new Date(0), 3), st.apply(new Date(0), [4, 30]), st.bind(new Date(0))(5),
  Function.prototype.call.call(Date.prototype.setTime, new Date(1), 99)].join(","));
var bad = [{}, 1, "2020", null, undefined, Date.prototype, Object.create(new Date(0)), [], new Map()];
var r2 = [];
for (var j = 0; j < bad.length; j++) {
  for (var n2 = 0; n2 < names.length; n2++) {
    try { r2.push(Date.prototype[names[n2]].call(bad[j], 1)); } catch (e) { r2.push(e.constructor.name); }
  }
}
out.push(r2.join(","));
// A receiver check comes before any argument conversion.
log = [];
try { Date.prototype.setSeconds.call({}, num(1, "not converted")); } catch (e) { out.push("receiver first: " + e.constructor.name + " [" + log.join(",") + "]"); }
var o = { s: Date.prototype.setDate };
try { o.s(1); } catch (e) { out.push("method on an object: " + e.constructor.name); }
// A subclass instance is a Date; setters replaced and own ones.
class D2 extends Date { setHours(h) { return "sub " + super.setHours(h); } }
var sub = new D2(0);
out.push([sub.setHours(3), sub.setMinutes(4), sub.getTime()].join(","));
var saved = Date.prototype.setMonth;
Date.prototype.setMonth = function (m) { return "replaced " + m; };
out.push(new Date(0).setMonth(3));
Date.prototype.setMonth = saved;
var own = new Date(0);
own.setDate = function () { return "own"; };
out.push(own.setDate(9) + "," + new Date(0).setDate(9));
out.forEach(function (line) { print(line); });
