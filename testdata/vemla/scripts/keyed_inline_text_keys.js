// Keyed reads and stores by short text keys (o[k], o[k] = v) beside named ones on the same
// keys, so the keys' lookup caches exist: own, inherited and absent keys, prototype changes
// after the first reads, accessors, read-only and frozen properties, numeric-like texts, and
// accessor calls whose bodies take the general frame push (default parameters, arguments).
"use strict";
var out = [];
function log() { out.push(Array.prototype.join.call(arguments, " ")); }

var proto = { a: 1, m: "pm" };
var o = Object.create(proto);
o.b = 2;
o.c = 3;
// Named reads make the keys' caches.
var named = o.a + o.b + o.c + o.m + o.zz;
log("named", named);
var keys = ["a", "b", "c", "m", "zz", "x"];
for (var round = 0; round < 3; round++) {
  var line = [];
  for (var i = 0; i < keys.length; i++) line.push(String(o[keys[i]]));
  log("round", round, line.join(","));
  if (round === 0) proto.zz = "added on proto";
  if (round === 1) Object.defineProperty(proto, "a", { get: function () { return "getter a:" + (this === o); } });
}
// Stores by keyed text: own writable, inherited (creates own), read-only, frozen, accessor.
var w = { p: 1, q: 2 };
w.p = w.p + 1;
for (var j = 0; j < 4; j++) { var k = j % 2 ? "p" : "q"; w[k] = j; }
log("stores", w.p, w.q);
Object.defineProperty(w, "q", { writable: false });
try { w["q"] = 99; log("no throw"); } catch (e) { log("read-only", e.constructor.name, w.q); }
var f = Object.freeze({ p: 5 });
try { f["p"] = 6; } catch (e) { log("frozen", e.constructor.name, f.p); }
var inheritRO = Object.create(Object.defineProperty({}, "p", { value: 7, writable: false }));
try { inheritRO["p"] = 8; } catch (e) { log("inherited read-only", e.constructor.name, inheritRO.p); }
var viaSetter = { set p(v) { log("setter saw", v, this === viaSetter); }, get p() { return "got"; } };
viaSetter.p = 0;
for (var s = 0; s < 2; s++) { viaSetter["p"] = s; log("getter", viaSetter["p"]); }
// Numeric-like and negative texts are integer keys, not names.
var n = { "-1": "minus", 1: "one", "1a": "text" };
var nk = ["-1", "1", "1a", "-x"];
for (var t = 0; t < nk.length; t++) log("numeric-like", nk[t], n[nk[t]]);
// An array and a function base by a text key.
var arr = [1, 2, 3];
arr.extra = "e";
log("array", arr["extra"], arr["length"]);
function fn() {}
fn.tag = "t";
log("function", fn["tag"], fn["name"]);
// A prototype gets a setter after stores were cached.
var base = {};
var child = Object.create(base);
child.v = 1;
child["v"] = 2;
log("own v", child.v);
var other = Object.create(base);
Object.defineProperty(base, "v", { set: function (x) { log("proto setter", x); }, configurable: true });
other["v"] = 3;
log("other v", Object.keys(other).length);

// Accessors whose bodies need the general frame push: default parameters, arguments, rest.
var acc = {};
Object.defineProperty(acc, "d", { get: function (x = 5) { return x + arguments.length; } });
Object.defineProperty(acc, "r", { set: function (...rest) { log("rest setter", rest.length, rest[0]); } });
Object.defineProperty(acc, "s", { set: function (v, extra = "dflt") { log("default setter", v, extra); } });
for (var q = 0; q < 2; q++) {
  log("default getter", acc.d, acc["d"]);
  acc.r = q;
  acc.s = q;
  acc["s"] = "k" + q;
}
// A getter that is an arrow, a bound function, a generator and a built-in.
var kinds = {};
Object.defineProperty(kinds, "arrow", { get: () => "arrow this undefined: " + (typeof this) });
Object.defineProperty(kinds, "bound", { get: function () { return this.tag; }.bind({ tag: "bound this" }) });
Object.defineProperty(kinds, "gen", { get: function* () { yield 1; } });
Object.defineProperty(kinds, "native", { get: Object.prototype.valueOf });
for (var z = 0; z < 2; z++) log("kinds", kinds.arrow, kinds.bound, typeof kinds.gen.next, kinds.native === kinds);
// A throwing setter and getter leave the caller's stack as it was.
var thrower = { get g() { throw new Error("get threw"); }, set g(v) { throw new Error("set threw " + v); } };
for (var y = 0; y < 2; y++) {
  try { log([1, 2, thrower.g]); } catch (e) { log("caught", e.message); }
  try { thrower.g = y; } catch (e) { log("caught", e.message); }
  try { thrower["g"] = [y, y]; } catch (e) { log("caught", e.message); }
}
// Recursion through a getter and a setter stops at the stack limit.
var deep = { get g() { return this.g; }, set h(v) { this.h = v; } };
try { deep.g; } catch (e) { log("deep getter", e.constructor.name); }
try { deep.h = 1; } catch (e) { log("deep setter", e.constructor.name); }
// A sloppy setter and getter see a primitive receiver wrapped.
var sloppy = Function("log", "var o = {}; Object.defineProperty(o, 'w', { get: function () { return typeof this; }, set: function (v) { log('sloppy setter', typeof this, v); } }); return o;")(log);
log("sloppy getter", sloppy.w);
sloppy.w = 1;
print(out.join("\n"));
