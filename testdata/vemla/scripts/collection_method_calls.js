// Method calls (o.m(...)) on Maps, Sets, Dates, DataViews, RegExps, Arrays, String wrappers,
// functions and primitive Numbers and Booleans, at call sites run often enough for their caches, as each object and its prototype
// change between rounds: the method is the one a read finds at the call, and the receiver is the
// base it was read from.
var out = [];
var m = new Map([[1, "a"]]), s = new Set([1]), d = new Date(86400000 * 3 + 3723004);
var v = new DataView(new ArrayBuffer(8)), re = /b/g, w = new String("xyz");
var match = /(c)(d)/.exec("abcd"), arr = [3, 1, 2];
function f(x) { return "f " + x + " " + (this === undefined ? "undefined" : typeof this); }
function round(label) {
  var r = [];
  for (var i = 0; i < 12; i++) {
    r.push(m.get(1), s.has(1), d.getUTCHours(), d.getUTCMinutes(), v.getInt8(0), re.test("abc"),
      match.join("-"), arr.join(""), w.charAt(1), f.call(undefined, i % 3), (i + 0.25).toFixed(1), (i > 5).toString());
  }
  // The first and the last rounds' results, joined without Array.prototype.join (replaced below).
  var text = label + ":";
  for (var k = 0; k < r.length; k++) if (k < 12 || k >= r.length - 12) text += (k === r.length - 12 ? " | " : " ") + r[k];
  out.push(text);
}
round("plain");
var originals = {
  get: Map.prototype.get, has: Set.prototype.has, hours: Date.prototype.getUTCHours,
  int8: DataView.prototype.getInt8, test: RegExp.prototype.test, join: Array.prototype.join,
  charAt: String.prototype.charAt, call: Function.prototype.call, toFixed: Number.prototype.toFixed,
  toString: Boolean.prototype.toString
};
// The prototypes' methods replaced: each reports its receiver.
Map.prototype.get = function (k) { return "get " + (this === m) + " " + k; };
Set.prototype.has = function () { return "has " + (this === s); };
Date.prototype.getUTCHours = function () { return "hours " + (this === d); };
DataView.prototype.getInt8 = function () { return "int8 " + (this === v); };
RegExp.prototype.test = function () { return "test " + (this === re); };
Array.prototype.join = function () { return "join " + (this === match || this === arr); };
String.prototype.charAt = function (i) { return "charAt " + (this === w) + " " + i; };
Function.prototype.call = function () { return "call " + (this === f); };
Number.prototype.toFixed = function (n) { "use strict"; return "toFixed " + typeof this + " " + this + " " + n; };
Boolean.prototype.toString = function () { return "toString " + typeof this + " " + this.valueOf(); };
round("replaced");
Map.prototype.get = originals.get; Set.prototype.has = originals.has; Date.prototype.getUTCHours = originals.hours;
DataView.prototype.getInt8 = originals.int8; RegExp.prototype.test = originals.test;
Array.prototype.join = originals.join; String.prototype.charAt = originals.charAt; Function.prototype.call = originals.call;
Number.prototype.toFixed = originals.toFixed; Boolean.prototype.toString = originals.toString;
round("restored");
// Own methods shadow the prototypes'.
m.get = function () { return "own get"; }; d.getUTCMinutes = function () { return "own minutes"; };
match.join = function () { return "own join"; }; w.charAt = function () { return "own charAt"; };
f.call = function () { return "own call"; }; re.test = function () { return "own test"; };
round("own");
delete m.get; delete d.getUTCMinutes; delete match.join; delete w.charAt; delete f.call; delete re.test;
round("deleted own");
// Accessors on the prototypes, then other prototypes.
Object.defineProperty(Set.prototype, "has", { get: function () { return function () { return "from a getter"; }; }, configurable: true });
Object.defineProperty(Date.prototype, "getUTCHours", { get: function () { return function () { return "hours getter " + (this === d); }; }, configurable: true });
Object.defineProperty(Number.prototype, "toFixed", { get: function () { "use strict"; var n = this; return function () { return "toFixed getter " + n; }; }, configurable: true });
round("accessors");
Object.defineProperty(Set.prototype, "has", { value: originals.has, writable: true, configurable: true });
Object.defineProperty(Date.prototype, "getUTCHours", { value: originals.hours, writable: true, configurable: true });
Object.defineProperty(Number.prototype, "toFixed", { value: originals.toFixed, writable: true, configurable: true });
Object.setPrototypeOf(m, { get: function () { return "other prototype"; } });
Object.setPrototypeOf(arr, { join: function () { return "other join"; } });
round("other prototypes");
// Missing methods throw TypeError at the call.
delete Date.prototype.getUTCMinutes;
try { d.getUTCMinutes(); } catch (e) { out.push("missing: " + e.constructor.name); }
var threw = 0;
for (var i = 0; i < 5; i++) { try { v.missing(); } catch (e) { threw++; } }
for (var i = 0; i < 5; i++) { try { (1.5).missing(); } catch (e) { threw++; } }
out.push("threw " + threw);
out.forEach(function (line) { print(line); });
