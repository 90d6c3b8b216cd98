// Class fields defined on objects whose shape took the same key's transition just before: fresh
// instances (the append at once), then objects of that same starting shape that may not take it
// (made non-extensible, sealed or frozen by a base constructor's return override), objects that
// hold the key already (a duplicate field, a base class's field of the same name, a getter on
// the returned object), and literals with computed keys built alike.
"use strict";
function describe(o, k) {
  const d = Object.getOwnPropertyDescriptor(o, k);
  return d ? (d.get ? "accessor" : [d.value, d.writable, d.enumerable, d.configurable].join("/")) : "none";
}
var mode = "plain";
class Base {
  constructor() {
    const o = {};
    if (mode === "plain") return o;
    if (mode === "prevent") return Object.preventExtensions(o);
    if (mode === "seal") return Object.seal(o);
    if (mode === "freeze") return Object.freeze(o);
    if (mode === "has") { o.a = "old"; return o; }
    if (mode === "getter") return Object.defineProperty(o, "a", { get() { return "g"; }, configurable: true });
    if (mode === "fixed") return Object.defineProperty(o, "a", { value: "fixed", configurable: false });
    return this;
  }
}
class Fields extends Base { a = 1; b = 2; }
var out = [];
for (const m of ["plain", "plain", "prevent", "plain", "seal", "freeze", "plain", "has", "getter", "fixed", "plain", "this"]) {
  mode = m;
  for (let i = 0; i < 3; i++) {
    try {
      const o = new Fields();
      if (i === 0) out.push(m + ":" + describe(o, "a") + "," + describe(o, "b") + "," + Object.keys(o).join(""));
    } catch (e) {
      if (i === 0) out.push(m + ":" + e.constructor.name);
    }
  }
}
print(out.join(" "));

class Twice { x = 1; x = 2; y = this.x; }
for (let i = 0; i < 3; i++) new Twice();
print(JSON.stringify(new Twice()), Object.keys(new Twice()).join(""));

class P { x = "p"; }
class Q extends P { x = "q"; z = this.x; }
for (let i = 0; i < 3; i++) new Q();
print(JSON.stringify(new Q()), Object.keys(new Q()).join(""));

var keys = ["k1", "k2", "k1"];
var lits = [];
for (let i = 0; i < 4; i++) lits.push(JSON.stringify({ [keys[0]]: i, [keys[1]]: i + 1, [keys[2]]: i + 2 }));
print(lits.join(" "));
