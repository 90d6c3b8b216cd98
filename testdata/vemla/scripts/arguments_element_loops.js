// arguments[i] and arguments.length read in hot loops over arguments objects of every count up
// to nine, fresh and after changes that must move a read off its quick answer: an index written,
// deleted, made an accessor or read-only, the prototype changed, the object frozen, indexes at or
// past the count answered by Object.prototype, keys that are not integers, "length" written,
// deleted or made an accessor, "callee" read again and again. Collections happen in between.
"use strict";
function args() { return arguments; }
function sumAll(a) {
  var s = "";
  for (var i = -1; i <= a.length + 1; i++) s += a[i] + ",";
  return s + a.length;
}
function make(n, base) {
  var list = [];
  for (var k = 0; k < n; k++) list.push(base + k);
  return args.apply(null, list);
}
var lines = [];
for (var n = 0; n <= 9; n++) {
  var out = "";
  for (var round = 0; round < 50; round++) {
    var a = make(n, round);
    var s = sumAll(a);
    if (round === 0 || round === 49) out += s + ";";
  }
  lines.push(n + ": " + out);
}
print(lines.join("\n"));

// Each change is applied to one object of each count, then read in a loop beside a fresh one.
var changes = {
  write: function (a) { a[0] = "w"; a[a.length - 1] = "last"; },
  deleteIndex: function (a) { delete a[1]; },
  accessor: function (a) { Object.defineProperty(a, 0, { get: function () { return "got"; }, configurable: true }); },
  readOnly: function (a) { Object.defineProperty(a, 1, { value: "ro", writable: false }); },
  setter: function (a) { Object.defineProperty(a, 2, { set: function (v) {}, configurable: true }); },
  prototype: function (a) { Object.setPrototypeOf(a, ["p0", "p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "p9", "p10"]); },
  freeze: function (a) { Object.freeze(a); },
  preventExtensions: function (a) { Object.preventExtensions(a); },
  addPast: function (a) { a[a.length] = "past"; a[a.length + 1] = "past1"; },
  lengthWritten: function (a) { a.length = 1; },
  lengthDeleted: function (a) { delete a.length; },
  lengthAccessor: function (a) { Object.defineProperty(a, "length", { get: function () { return 3; } }); },
  named: function (a) { a.extra = "x"; },
  reAdded: function (a) { delete a[0]; a[0] = "back"; },
};
for (var name in changes) {
  var out = [];
  for (var n = 1; n <= 9; n += 2) {
    var changed = make(n, 100);
    var fresh = make(n, 200);
    changes[name](changed);
    var r1 = "", r2 = "";
    for (var round = 0; round < 20; round++) {
      r1 = sumAll(changed);
      r2 = sumAll(fresh);
    }
    out.push(n + "[" + r1 + " / " + r2 + "]");
  }
  print(name, out.join(" "));
}

// Indexes past the count come from Object.prototype while it has them.
Object.prototype[3] = "inherited3";
Object.prototype[9] = "inherited9";
var inh = "";
for (var round = 0; round < 20; round++) inh = sumAll(make(2, 0)) + " " + sumAll(make(9, 0)) + " " + sumAll(make(0, 0));
print("inherited", inh);
delete Object.prototype[3];
delete Object.prototype[9];
print("after delete", sumAll(make(2, 0)), sumAll(make(4, 0)));

// Keys that are not integer indexes.
var keys = [1.5, -0, "1", "01", 2 ** 32, -1, NaN, Infinity, true, null];
var k = make(3, 7);
print("keys", keys.map(function (key) { return String(k[key]); }).join(","));

// "callee" throws on every read, "length" and Symbol.iterator read the same each time.
var thrown = 0, len = 0, iter = 0;
for (var round = 0; round < 100; round++) {
  var a = make(round % 9, round);
  try { a.callee; } catch (e) { if (e instanceof TypeError) thrown++; }
  len += a.length;
  if (a[Symbol.iterator] === Array.prototype.values) iter++;
}
print("callee", thrown, "length", len, "iterator", iter);

// Objects kept across many collections keep their elements.
var kept = [];
var total = 0;
for (var i = 0; i < 60000; i++) {
  var o = make(i % 8, i);
  for (var j = 0; j < o.length; j++) total = (total + o[j]) | 0;
  if (i % 7919 === 0) kept.push(o);
  var garbage = { a: [i, i + 1], b: "s" + i };
}
print("kept", total, kept.map(function (o) { return sumAll(o); }).join(" | "));
