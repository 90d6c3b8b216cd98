// Increments, decrements and compound assignments of named properties and elements, repeated
// so the second and later runs store through the lookup caches: plain data properties, absent
// ones (added on the object), non-writable ones (sloppy ignored, strict TypeError), setters on
// the object and on a prototype, frozen and non-extensible objects, a prototype property
// shadowed on first store, Array, typed array and string elements, and the values answered.
var out = [];
function show(v) { return typeof v === "number" && v === 0 && 1 / v < 0 ? "-0" : String(v); }
function steps(o) {
  var r = [];
  r.push(show(o.n++), show(++o.n), show(o.n--), show(--o.n), show(o.n));
  o.n |= 8; o.n += 0.5; o.n *= -2;
  r.push(show(o.n));
  return r.join(",");
}
function strictSteps(o) {
  "use strict";
  try { o.n++; return "stored " + show(o.n); } catch (e) { return e.constructor.name; }
}
function Point() { this.n = 1; }
var proto = { n: 5 };
var log = [];
var setterProto = { get n() { return 10; }, set n(v) { log.push("set " + show(v)); } };
var kinds = [
  function () { return { n: 1 }; },
  function () { return {}; },
  function () { return new Point(); },
  function () { return Object.create(proto); },
  function () { return Object.create(setterProto); },
  function () { return Object.defineProperty({}, "n", { value: 3, writable: false }); },
  function () { return Object.freeze({ n: 4 }); },
  function () { return Object.preventExtensions({}); },
  function () { var o = { n: -0 }; return o; },
  function () { return { n: 9007199254740991 }; },
  function () { return { n: "7" }; },
  function () { return { n: { valueOf: function () { log.push("valueOf"); return 2; } } }; },
];
for (var round = 0; round < 3; round++) {
  for (var k = 0; k < kinds.length; k++) {
    out.push(k + ": " + steps(kinds[k]()) + " | " + strictSteps(kinds[k]()));
  }
}
out.push(log.join(" "));
out.push("proto.n " + proto.n + " setterProto.n " + setterProto.n);
// Elements by an expression key.
var a = [1, 2, 3], ta = new Int8Array([126, -128, 0]), f = new Float64Array(2), s = "abc", keys = [0, 1, 2, "1", 5];
for (var round = 0; round < 3; round++) {
  for (var i = 0; i < keys.length; i++) {
    var key = keys[i];
    a[key]++; ta[key]++; --f[key]; s[key]++;
  }
}
out.push(a.join(",") + " " + a.length + " " + Array.prototype.join.call(ta, ",") + " " + Array.prototype.join.call(f, ",") + " " + s);
(function () {
  "use strict";
  try { s[0]++; out.push("string element stored"); } catch (e) { out.push(e.constructor.name); }
  var frozen = Object.freeze([1, 2]);
  try { frozen[0]++; out.push("frozen element stored"); } catch (e) { out.push(e.constructor.name); }
})();
out.forEach(function (line) { print(line); });
