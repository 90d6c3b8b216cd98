// Object.keys, getOwnPropertyNames and getOwnPropertyDescriptor(s) over plain objects read from
// their shapes, instanceof with the intrinsic Symbol.hasInstance and Object.prototype.toString
// called directly, each against the cases that must leave the quick answer: index keys, symbols,
// non-enumerable and frozen properties, accessors, replaced prototypes and handlers, tags.
var out = [];
function show(v) {
  if (v === undefined) return "undefined";
  if (typeof v === "function") return "fn:" + v.name;
  if (typeof v === "symbol") return v.toString();
  if (v !== null && typeof v === "object") {
    var parts = [];
    var keys = Object.getOwnPropertyNames(v);
    for (var i = 0; i < keys.length; i++) parts.push(keys[i] + "=" + show(v[keys[i]]));
    return "{" + parts.join(",") + "}";
  }
  return String(v);
}
function keyLines(o) {
  return Object.keys(o).join(",") + " | " + Object.getOwnPropertyNames(o).join(",");
}
var sym = Symbol("s");
var cases = [
  {},
  { a: 1, b: 2, c: 3 },
  { b: 1, 2: 2, a: 3, 1: 4 },
  { "-1": 1, x: 2, "4294967295": 3, "4294967294": 4, "01": 5 },
  Object.create({ inherited: 1 }, { own: { value: 1, enumerable: true }, hidden: { value: 2 } }),
  (function () { var o = { p: 1 }; o[sym] = 2; o.q = 3; return o; })(),
  Object.freeze({ f: 1, g: 2 }),
  (function () { var o = { a: 1, b: 2, c: 3 }; delete o.b; o.d = 4; return o; })(),
  (function () { var o = {}; Object.defineProperty(o, "acc", { get: function () { return 1; }, enumerable: true }); o.z = 1; return o; })(),
  [1, 2, 3],
  "ab",
  (function () { "use strict"; return function named(a, b) {}; })(),
];
for (var i = 0; i < cases.length; i++) out.push(i + ": " + keyLines(cases[i]));
// A loop over objects built alike (one shape), then one changed.
var many = [];
for (var j = 0; j < 5; j++) {
  var m = { x: j, y: j };
  if (j === 3) Object.defineProperty(m, "x", { enumerable: false });
  if (j === 4) m[0] = "index";
  many.push(keyLines(m));
}
out.push(many.join(" / "));

// Descriptors: complete data and accessor descriptors, their objects' keys and prototype.
var target = { v: 1 };
Object.defineProperty(target, "ro", { value: "r", writable: false, enumerable: false, configurable: true });
Object.defineProperty(target, "getonly", { get: function () { return 2; }, configurable: false });
Object.defineProperty(target, "both", { get: function g() {}, set: function s(x) {}, enumerable: true, configurable: true });
["v", "ro", "getonly", "both", "missing"].forEach(function (k) {
  var d = Object.getOwnPropertyDescriptor(target, k);
  out.push(k + " " + show(d) + " " + (d ? Object.keys(d).join(",") + " " + (Object.getPrototypeOf(d) === Object.prototype) : ""));
});
var d1 = Object.getOwnPropertyDescriptor(target, "v");
var d2 = Object.getOwnPropertyDescriptor(target, "v");
d1.extra = 1;
out.push(show(d1) + " " + show(d2) + " " + (d1 !== d2));
var all = Object.getOwnPropertyDescriptors(target);
out.push(Object.keys(all).join(",") + " " + show(all.both));
var logged = [];
var p = new Proxy({}, {
  getOwnPropertyDescriptor: function (t, k) { logged.push(String(k)); return { value: 7, writable: true, enumerable: true, configurable: true }; },
});
try { out.push(show(Object.getOwnPropertyDescriptor(p, "k"))); } catch (e) { out.push(e.name); }
out.push(logged.join(","));

// instanceof: the intrinsic handler and the cases that leave it.
function A() {}
function B() {}
function C() {}
B.prototype = Object.create(A.prototype);
C.prototype = Object.create(B.prototype);
var c = new C();
var res = [];
for (var r = 0; r < 3; r++) res.push(c instanceof A, c instanceof B, c instanceof C, {} instanceof A, 1 instanceof A);
out.push(res.join(","));
function D() {}
Object.defineProperty(D, Symbol.hasInstance, { value: function (v) { return v === 5; } });
out.push((5 instanceof D) + " " + (c instanceof D));
function E() {}
E.prototype = 3;
try { out.push(String(c instanceof E)); } catch (e) { out.push(e.name + ": " + (e instanceof TypeError)); }
out.push(String(3 instanceof E));
function F() {}
var fp = F.prototype;
var f = new F();
Object.setPrototypeOf(F, { [Symbol.hasInstance]: function () { return "truthy"; } });
out.push(String(f instanceof F));
Object.setPrototypeOf(F, Function.prototype);
out.push(String(f instanceof F) + " " + (Object.getPrototypeOf(f) === fp));
var bound = C.bind(null);
out.push((c instanceof bound) + " " + ({} instanceof bound));
function G() {}
var g = new G();
var gr = [g instanceof G];
G.prototype = {};
gr.push(g instanceof G, new G() instanceof G);
try { gr.push(c instanceof Math.max); } catch (e) { gr.push(e.name); }
out.push(gr.join(","));
out.push((Object.keys instanceof Function) + " " + (Math.max instanceof Object) + " " + (class K {} instanceof Function));
class P {}
class Q extends P {}
out.push((new Q() instanceof P) + " " + (new P() instanceof Q) + " " + (Q instanceof P));

// Object.prototype.toString called through call and as a method.
var toString = Object.prototype.toString;
var tagged = { [Symbol.toStringTag]: "Custom" };
var numTag = { [Symbol.toStringTag]: 5 };
var getterTag = {};
Object.defineProperty(getterTag, Symbol.toStringTag, { get: function () { return "Got"; } });
var viaProto = Object.create(tagged);
var tags = [undefined, null, [], {}, c, function () {}, new Error("x"), new Date(0), /x/, tagged, numTag, getterTag,
            viaProto, new Map(), Promise.resolve(1), (function () { return arguments; })(), new Proxy([], {}), 1, "s", true];
var t = [];
for (var k = 0; k < 2; k++) {
  for (var n = 0; n < tags.length; n++) t.push(toString.call(tags[n]));
}
out.push(t.join(" "));
Array.prototype[Symbol.toStringTag] = "Arr";
out.push(toString.call([]) + " " + toString.call([1]));
delete Array.prototype[Symbol.toStringTag];
out.push(toString.call([]) + " " + tagged.toString() + " " + c.toString());

// f.call and f.apply laid out as f's own call, and the forms that stay generic.
function sum() {
  var t = typeof this === "object" && this !== null ? "o" : String(this);
  var r = [t];
  for (var i = 0; i < arguments.length; i++) r.push(arguments[i]);
  return r.join(":") + "/" + arguments.length;
}
function strictThis() { "use strict"; return this === undefined ? "undef" : typeof this; }
var holes = [1, , 3];
var longList = [];
for (var li = 0; li < 1000; li++) longList.push(li);
function count() { return arguments.length + ":" + arguments[999]; }
var calls = [
  function () { return sum.call(); },
  function () { return sum.call(null, 1, 2); },
  function () { return sum.call({}, 1); },
  function () { return strictThis.call(); },
  function () { return strictThis.call(1); },
  function () { return sum.apply(null); },
  function () { return sum.apply(null, null); },
  function () { return sum.apply({}, [1, 2, 3], "ignored"); },
  function () { return sum.apply(null, holes); },
  function () { return sum.apply(null, { length: 2, 0: "a", 1: "b" }); },
  function () { return sum.apply(null, "no"); },
  function () { return count.apply(null, longList); },
  function () { return strictThis.apply(true, []); },
  function () { return Function.prototype.call.call(sum, "t", "x"); },
  function () { return Function.prototype.apply.call(sum, "t", ["y"]); },
  function () { return sum.call.call(sum.apply, sum, "z", [1]); },
  function () { return sum.bind("b", 1).call("c", 2); },
  function () { return sum.bind("b", 1).apply("c", [2, 3]); },
  function () { return Math.max.apply(null, [1, 5, 2]); },
  function () { return Math.max.call(null, 4, 9); },
  function () { return Object.prototype.toString.apply([]); },
  function () { return (class K {}).call(null); },
  function () { return Function.prototype.call.call({}, 1); },
  function () { return Function.prototype.apply.apply(1, []); },
];
var results = [];
for (var round = 0; round < 2; round++) {
  for (var ci = 0; ci < calls.length; ci++) {
    try { results.push(calls[ci]()); } catch (e) { results.push(e.name); }
  }
}
out.push(results.join(" "));
var applied = [];
for (var q = 0; q < 4; q++) {
  var list = [q, q + 1];
  if (q === 2) list[5] = 9;
  applied.push(sum.apply(null, list));
}
out.push(applied.join(" "));

// hasOwnProperty with inline and other keys on plain objects and other kinds.
var hsym = Symbol("h");
var owner = { "": 1, "-1": 2, "0": 3, "01": 4, "1e3": 5, abc: 6, "-x": 7, "4294967296": 8 };
owner[hsym] = 9;
var hkeys = ["", "-1", "0", "01", "1e3", "abc", "-x", "4294967296", 0, -1, 4294967296, hsym, "missing", "toString", "1"];
var owners = [owner, Object.create(owner), [1, 2], "str", function abc() {}];
var hres = [];
for (var hi = 0; hi < owners.length; hi++) {
  var line = [];
  for (var hj = 0; hj < hkeys.length; hj++) line.push(owners[hi].hasOwnProperty(hkeys[hj]) ? 1 : 0);
  hres.push(line.join(""));
}
out.push(hres.join(" "));

// Object.create over null, plain, fresh and exotic prototypes; a prototype changed afterwards.
var made = [];
var bare = Object.create(null);
bare.k = 1;
made.push(Object.getPrototypeOf(bare) === null, Object.keys(bare).join(","), "toString" in bare);
var fresh = { m: 1 };
var heirs = [Object.create(fresh), Object.create(fresh)];
fresh.later = 2;
delete fresh.m;
made.push(heirs[0].later, heirs[1].m, Object.getPrototypeOf(heirs[1]) === fresh, Object.isExtensible(heirs[0]));
var viaArray = Object.create([7, 8]);
made.push(viaArray.length, viaArray[1], Array.isArray(viaArray), viaArray instanceof Array);
var viaFunction = Object.create(function named() {});
made.push(typeof viaFunction, viaFunction.name, Object.getPrototypeOf(Object.create(Object.prototype)) === Object.prototype);
try { Object.create(1); } catch (e) { made.push(e.name); }
out.push(made.join(" "));
out.forEach(function (line) { print(line); });
