// The prototypes of objects being made by class definitions and object literals: long chains of
// derived classes (each definition's prototype object takes the previous class's prototype),
// `extends null`, and `__proto__` in literals with objects, null, primitives, proxies (whose
// traps the setting never calls), a prototype that is itself being changed, and literals whose
// other parts run code before and after the `__proto__` part.
"use strict";
const out = [];
let C = class Base { base() { return "base"; } };
for (let i = 0; i < 3000; i++) C = class extends C {};
let depth = 0;
for (let p = C.prototype; p; p = Object.getPrototypeOf(p)) depth++;
out.push("chain depth " + depth + " " + C.prototype.base() + " " + (Object.getPrototypeOf(C.prototype) !== C.prototype));
class N extends null {}
out.push("extends null " + Object.getPrototypeOf(N.prototype) + " " + (Object.getPrototypeOf(N) === Function.prototype));
const p = { tag: "p" };
const trapped = [];
const proxy = new Proxy({ tag: "proxy target" }, {
  getPrototypeOf(t) { trapped.push("getPrototypeOf"); return Reflect.getPrototypeOf(t); },
  setPrototypeOf(t, v) { trapped.push("setPrototypeOf"); return Reflect.setPrototypeOf(t, v); },
  get(t, k, r) { trapped.push("get " + String(k)); return Reflect.get(t, k, r); },
});
const forms = [
  ["object", () => ({ __proto__: p })],
  ["null", () => ({ __proto__: null, a: 1 })],
  ["number", () => ({ __proto__: 5 })],
  ["undefined", () => ({ __proto__: undefined })],
  ["proxy", () => ({ __proto__: proxy })],
  ["chain", () => ({ __proto__: { __proto__: { __proto__: p } } })],
  ["after others", () => ({ a: 1, get b() { return this.a; }, ["c" + 1]: 2, __proto__: p, d: 3 })],
  ["spread then proto", () => ({ ...{ s: 1 }, __proto__: p })],
  ["method with super", () => ({ __proto__: p, m() { return super.tag; } })],
];
for (const [name, make] of forms) {
  const o = make();
  const proto = Object.getPrototypeOf(o);
  const described = proto === null ? "null" : proto === Object.prototype ? "Object.prototype" : proto === p ? "p"
      : proto === proxy ? "proxy" : "other";
  out.push(name + ": " + described + " " + JSON.stringify(Object.keys(o)) + (o.m ? " " + o.m() : "") + (o.b ? " b=" + o.b : ""));
}
out.push("proxy traps " + trapped.join(","));
const reused = [];
for (let i = 0; i < 5; i++) {
  const base = i % 2 ? p : proxy;
  const o = { __proto__: base, i };
  reused.push((Object.getPrototypeOf(o) === base) + ":" + o.i);
}
out.push("reused " + reused.join(" "));
const cyclic = {};
const child = { __proto__: cyclic };
let refused = "";
try { Object.setPrototypeOf(cyclic, child); } catch (e) { refused = e.name; }
out.push("cycle elsewhere still refused " + refused + " " + Reflect.setPrototypeOf(cyclic, child));
print(out.join("\n"));
