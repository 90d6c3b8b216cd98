// Object statics over plain objects whose answers come from the object's shape in one pass:
// descriptor objects read by defineProperty (own, inherited, getter and undefined fields, shapes
// met again after %Object.prototype% changes), freeze and seal with their tests (accessors,
// read-only and private fields, index and symbol keys), and key lists in the language's order.
var out = [];
function desc(o, k) {
  var d = Object.getOwnPropertyDescriptor(o, k);
  if (!d) return "none";
  return Object.keys(d).map(function (f) { return f + "=" + (typeof d[f] === "function" ? "fn" : String(d[f])); }).join(",");
}
function define(label, d) {
  var o = {};
  try {
    Object.defineProperty(o, "p", d);
    out.push(label + " " + desc(o, "p"));
  } catch (e) {
    out.push(label + " " + e.name);
  }
}
for (var round = 0; round < 3; round++) {
  define("plain" + round, { value: round, enumerable: false, writable: true, configurable: true });
  define("undefined-value" + round, { value: undefined });
  define("empty" + round, {});
  define("accessor" + round, { get: function () { return 1; }, enumerable: true });
  define("both" + round, { get: function () { return 1; }, value: 2 });
  define("bad-getter" + round, { get: 5 });
  define("getter-field" + round, Object.defineProperty({ value: 1 }, "enumerable", { get: function () { return true; }, enumerable: true }));
  define("created" + round, Object.create({ writable: true, value: "inherited" }));
  if (round === 0) Object.prototype.configurable = true;
  if (round === 1) delete Object.prototype.configurable;
}
// The same shape before and after a field appears on %Object.prototype%.
var seen = [];
for (var i = 0; i < 6; i++) {
  var o = {};
  Object.defineProperty(o, "x", { value: i });
  seen.push(desc(o, "x"));
  if (i === 2) Object.prototype.enumerable = true;
  if (i === 4) delete Object.prototype.enumerable;
}
out.push("proto-fields " + seen.join(" | "));
// Integrity levels.
function levels(o) {
  return [Object.isExtensible(o), Object.isSealed(o), Object.isFrozen(o)].join("/");
}
function Pt() { this.a = 1; }
class Priv { #secret = 1; constructor() { this.pub = 2; } peek() { return this.#secret; } poke() { this.#secret++; return this.#secret; } }
var cases = [
  ["empty", {}],
  ["data", { a: 1, b: 2 }],
  ["accessor", { get g() { return 1; }, set g(v) {} }],
  ["getter-only", { get g() { return 1; } }],
  ["indexes", { 2: "two", 0: "zero", x: 1 }],
  ["symbol", (function () { var o = { y: 1 }; o[Symbol("s")] = 2; return o; })()],
  ["readonly", Object.defineProperty({ a: 1 }, "r", { value: 2, writable: false, configurable: true, enumerable: true })],
  ["instance", new Pt()],
  ["private", new Priv()],
  ["array", [1, 2]],
];
cases.forEach(function (c) {
  var sealed = Object.seal(Object.assign(Object.create(Object.getPrototypeOf(c[1])), c[1]));
  var line = c[0] + " before " + levels(c[1]);
  Object.preventExtensions(c[1]);
  line += " prevented " + levels(c[1]);
  Object.seal(c[1]);
  line += " sealed " + levels(c[1]) + " copy " + levels(sealed);
  Object.freeze(c[1]);
  line += " frozen " + levels(c[1]);
  line += " keys " + Object.keys(c[1]).join(",") + " names " + Object.getOwnPropertyNames(c[1]).join(",");
  line += " descs " + Object.getOwnPropertyNames(c[1]).map(function (k) { return k + ":" + desc(c[1], k); }).join(";");
  try { c[1].a = 99; line += " write " + c[1].a; } catch (e) { line += " write " + e.name; }
  if (c[1] instanceof Priv) line += " private " + c[1].peek() + "->" + c[1].poke();
  out.push(line);
});
// Freezing in a loop over objects of one shape, tests in between.
var frozenCount = 0;
for (var k = 0; k < 20; k++) {
  var p = { a: k, b: k + 1 };
  if (k % 3 === 0) Object.defineProperty(p, "c", { get: function () { return 0; }, configurable: true });
  if (Object.isFrozen(p)) frozenCount += 100;
  if (k % 2 === 0) Object.freeze(p); else Object.seal(p);
  if (Object.isFrozen(p)) frozenCount++;
  if (Object.isSealed(p)) frozenCount += 1000;
  p.a = -1;
  frozenCount += p.a === -1 ? 10000 : 0;
}
out.push("loop " + frozenCount);
// Key order: indexes ascending, then strings and then symbols in creation order.
var ordered = { b: 1, 10: 1, a: 1, 2: 1, "-1": 1, "4294967295": 1, "4294967294": 1 };
ordered[Symbol.iterator] = 1;
ordered.c = 1;
Object.defineProperty(ordered, "hidden", { value: 1, enumerable: false });
out.push("order keys " + Object.keys(ordered).join(",") + " names " + Object.getOwnPropertyNames(ordered).join(",") +
  " entries " + Object.entries(ordered).length + " values " + Object.values(ordered).length);
var withGetter = { a: 1, get b() { return "got"; }, c: 3 };
out.push("getter values " + Object.values(withGetter).join(",") + " entries " + JSON.stringify(Object.entries(withGetter)));
// hasOwnProperty on keys of every form.
var h = { own: 1, 7: "seven", "4294967296": "big" };
h[Symbol.for("s")] = 1;
out.push("hasOwn " + ["own", "7", 7, "4294967296", 4294967296, "toString", "missing", Symbol.for("s"), "inherited"].map(function (k) {
  return h.hasOwnProperty(k);
}).join(","));
out.forEach(function (line) { print(line); });
