// Object rests over sources of one shape taken many times (the second and later copies reuse
// what the first found), beside sources that look alike but differ: other excluded names, a
// computed excluded key, more keys, a deleted and re-added key, accessors and read-only
// properties, symbols and index keys, rests of many keys, and rests made by another realm's
// function from the same sources (each gets its own realm's Object.prototype).
"use strict";
function show(o) {
  const keys = Reflect.ownKeys(o).map(String);
  return keys.map((k) => k + "=" + String(o[k])).join(",") + " proto=" +
      (Object.getPrototypeOf(o) === Object.prototype) + " ext=" + Object.isExtensible(o);
}
const out = [];
function run(label, make, take) {
  let last = "";
  for (let round = 0; round < 40; round++) last = take(make(round));
  out.push(label + ": " + last);
}
run("a|rest", (i) => ({ a: i, b: 2, c: 3 }), (o) => { const { a, ...r } = o; return a + " " + show(r); });
run("b|rest", (i) => ({ a: i, b: 2, c: 3 }), (o) => { const { b, ...r } = o; return b + " " + show(r); });
run("a,c|rest", (i) => ({ a: i, b: 2, c: 3 }), (o) => { const { a, c, ...r } = o; return a + c + " " + show(r); });
run("none|rest", (i) => ({ a: i, b: 2, c: 3 }), (o) => { const { ...r } = o; return show(r); });
run("all|rest", (i) => ({ a: i, b: 2 }), (o) => { const { a, b, ...r } = o; return a + b + " " + show(r); });
run("absent|rest", (i) => ({ a: i, b: 2 }), (o) => { const { z, ...r } = o; return z + " " + show(r); });
run("5 excluded", (i) => ({ a: i, b: 2, c: 3, d: 4, e: 5, f: 6 }),
    (o) => { const { a, b, c, d, e, ...r } = o; return a + e + " " + show(r); });
let key = "a";
run("computed", (i) => { key = i % 2 ? "a" : "b"; return { a: i, b: 2, c: 3 }; },
    (o) => { const { [key]: k, ...r } = o; return key + k + " " + show(r); });
run("alternating shapes", (i) => (i % 3 ? { a: i, b: 2 } : { b: 2, a: i }),
    (o) => { const { a, ...r } = o; return show(r); });
run("added key", (i) => { const o = { a: i, b: 2 }; if (i % 2) o.x = "x"; return o; },
    (o) => { const { a, ...r } = o; return show(r); });
run("deleted and re-added", (i) => { const o = { a: i, b: 2, c: 3 }; if (i > 20) { delete o.b; o.b = "again"; } return o; },
    (o) => { const { a, ...r } = o; return show(r); });
run("accessor", (i) => { const o = { a: i, b: 2 }; if (i > 20) Object.defineProperty(o, "b", { get() { return "got"; }, enumerable: true }); return o; },
    (o) => { const { a, ...r } = o; return show(r); });
run("hidden", (i) => { const o = { a: i, b: 2, c: 3 }; if (i > 20) Object.defineProperty(o, "c", { enumerable: false }); return o; },
    (o) => { const { a, ...r } = o; return show(r); });
run("read-only", (i) => { const o = { a: i, b: 2 }; if (i > 20) Object.freeze(o); return o; },
    (o) => { const { a, ...r } = o; const d = Object.getOwnPropertyDescriptor(r, "b"); return show(r) + " w=" + d.writable; });
const sym = Symbol("s");
run("symbol", (i) => ({ a: i, [sym]: "sym", b: 2 }), (o) => { const { a, ...r } = o; return show(r); });
run("index keys", (i) => ({ a: i, 1: "one", b: 2, 0: "zero" }), (o) => { const { a, ...r } = o; return show(r); });
run("from a class", (i) => new (class { x = i; y = 2; })(), (o) => { const { y, ...r } = o; return show(r); });
run("prototype kept out", (i) => Object.assign(Object.create({ inherited: 1 }), { a: i, b: 2 }),
    (o) => { const { a, ...r } = o; return show(r) + " " + ("inherited" in r); });
run("written after", (i) => ({ a: i, b: 2, c: 3 }),
    (o) => { const { a, ...r } = o; r.b = "changed"; r.d = "new"; delete r.c; return show(r); });
run("two rests of one object", (i) => ({ a: i, b: 2, c: 3 }),
    (o) => { const { a, ...r1 } = o; const { b, ...r2 } = o; r1.z = 1; return show(r1) + " / " + show(r2); });
run("many keys", (i) => { const o = {}; for (let k = 0; k < 70; k++) o["k" + k] = k + i; return o; },
    (o) => { const { k0, k69, ...r } = o; return Object.keys(r).length + " " + r.k1 + " " + r.k68 + " " + (k0 + k69); });
run("parameter rest", (i) => ({ a: i, b: 2, c: 3 }), (o) => (({ c, ...r }) => show(r))(o));
run("assignment rest", (i) => ({ a: i, b: 2, c: 3 }), (o) => { let a, r; ({ a, ...r } = o); return a + " " + show(r); });
const other = typeof $262 !== "undefined" && $262.createRealm ? $262.createRealm() : null;
const otherTake = other ? other.evalScript("(function (o) { var { a, ...r } = o; return r; })")
                        : process.mainModule.require("vm").runInNewContext("(function (o) { var { a, ...r } = o; return r; })");
const otherProto = Object.getPrototypeOf(otherTake({}));
run("realms alternating", (i) => ({ a: i, b: 2 }), (o) => {
  const mine = (({ a, ...r }) => r)(o), theirs = otherTake(o);
  return (Object.getPrototypeOf(mine) === Object.prototype) + " " + (Object.getPrototypeOf(theirs) === otherProto) + " " +
      (otherProto !== Object.prototype) + " " + Object.keys(theirs) + " " + Object.keys(mine);
});
print(out.join("\n"));
