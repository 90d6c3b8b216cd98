// Date getters called as methods, through call and apply, on Dates, invalid Dates, subclass
// instances and other values, and after Date.prototype's getters are replaced or deleted.
var out = [];
var names = ["getTime", "valueOf", "getFullYear", "getMonth", "getDate", "getDay", "getHours", "getMinutes",
  "getSeconds", "getMilliseconds", "getUTCFullYear", "getUTCMonth", "getUTCDate", "getUTCDay", "getUTCHours",
  "getUTCMinutes", "getUTCSeconds", "getUTCMilliseconds", "getTimezoneOffset"];
function fields(d) {
  return [d.getTime(), d.valueOf(), d.getFullYear(), d.getMonth(), d.getDate(), d.getDay(), d.getHours(),
    d.getMinutes(), d.getSeconds(), d.getMilliseconds(), d.getUTCFullYear(), d.getUTCMonth(), d.getUTCDate(),
    d.getUTCDay(), d.getUTCHours(), d.getUTCMinutes(), d.getUTCSeconds(), d.getUTCMilliseconds(),
    d.getTimezoneOffset()].join(",");
}
var times = [0, -1, 1e12 + 123, -62198755200000, 8.64e15, -8.64e15, 951782400000, 1710047167008];
for (var i = 0; i < times.length; i++) out.push(fields(new Date(times[i])));
// Invalid dates answer NaN from every getter.
out.push(fields(new Date(NaN)));
out.push(fields(new Date(8.64e15 + 1)));
// A loop over one call site, long enough for the site's caches.
var d = new Date(2020, 1, 29, 23, 59, 58, 999), s = 0;
for (var k = 0; k < 200; k++) s += d.getUTCSeconds() + d.getDay() + d.getMilliseconds();
out.push(s);
// Through call and apply, and re-dispatched by a borrowed call.
var r = [];
for (var j = 0; j < names.length; j++) {
  r.push(Date.prototype[names[j]].call(d), Date.prototype[names[j]].apply(d, [1, 2]));
}
out.push(r.join(","));
var call = Function.prototype.call;
out.push(call.call(Date.prototype.getUTCHours, d));
// Receivers that are no Date object throw, on every path.
var bad = [{}, 1, "2020", null, undefined, Date.prototype, Object.create(d)];
r = [];
for (var b = 0; b < bad.length; b++) {
  for (var j2 = 0; j2 < names.length; j2++) {
    try { r.push(Date.prototype[names[j2]].call(bad[b])); } catch (e) { r.push(e.constructor.name); }
  }
}
out.push(r.join(","));
var o = { g: Date.prototype.getFullYear };
try { o.g(); } catch (e) { out.push("method on an object: " + e.constructor.name); }
var g = Date.prototype.getDay;
try { g(); } catch (e) { out.push("unbound: " + e.constructor.name); }
// A subclass instance is a Date.
function Sub(t) { var x = new Date(t); Object.setPrototypeOf(x, Sub.prototype); return x; }
Sub.prototype = Object.create(Date.prototype);
out.push(fields(new Sub(86400000 * 3 + 5)));
// Getters replaced, given an own property, and deleted.
var saved = Date.prototype.getMonth;
Date.prototype.getMonth = function () { return "replaced " + this.getUTCMonth(); };
out.push(d.getMonth());
Date.prototype.getMonth = saved;
var own = new Date(0);
own.getHours = function () { return "own"; };
out.push(own.getHours(), new Date(0).getHours());
delete Date.prototype.getDate;
try { d.getDate(); } catch (e) { out.push("deleted: " + e.constructor.name); }
out.push(d.getUTCDate());
out.forEach(function (line) { print(line); });
