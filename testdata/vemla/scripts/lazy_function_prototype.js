// A script function's "prototype" as every operation sees it: its place after "length" and
// "name", its attributes, one object on every read with its "constructor" back-link, and the
// same answers after the function was deleted from, redefined, frozen, sealed or made
// non-extensible, read through proxies, enumerated, copied and serialised.
var out = [];
function show(v) {
  if (typeof v === "symbol") return v.toString();
  if (typeof v === "function") return "fn:" + (v.name || "anon");
  if (v && typeof v === "object") return "obj";
  return String(v);
}
// V8 gives sloppy functions own "arguments" and "caller"; they are left out of key lists.
function keys(o) {
  return Reflect.ownKeys(o).filter(function (k) { return k !== "arguments" && k !== "caller"; }).map(show).join(",");
}
function attrs(o, k) {
  var d = Object.getOwnPropertyDescriptor(o, k);
  if (!d) return "none";
  return ("value" in d ? "v=" + show(d.value) : "get/set") + " w=" + d.writable + " e=" + d.enumerable + " c=" + d.configurable;
}
function log() { out.push(Array.prototype.slice.call(arguments).join(" ")); }

var makers = {
  declaration: function () { function decl(a, b) { return a + b; } return decl; },
  expression: function () { return function (a) { return a; }; },
  named: function () { return function named(a, b, c) { return named; }; },
  strict: function () { "use strict"; return function (x) { return x; }; },
  dynamic: function () { return new Function("a", "b", "return a + b"); },
  generator: function () { return function* gen() { yield 1; }; },
  asyncGenerator: function () { return async function* agen() { yield 1; }; },
  method: function () { return { m() {} }.m; },
  arrow: function () { return (a) => a; },
  asyncFunction: function () { return async function af() {}; },
  classCtor: function () { return class K {}; },
};

var observations = {
  keys: function (f) { return keys(f); },
  ownNames: function (f) { return Object.getOwnPropertyNames(f).filter(function (k) { return k !== "arguments" && k !== "caller"; }).join(","); },
  hasOwn: function (f) { return f.hasOwnProperty("prototype") + " " + ("prototype" in f); },
  descriptor: function (f) { return attrs(f, "prototype"); },
  identity: function (f) { var p = f.prototype; return (p === f.prototype) + " " + (Object.getOwnPropertyDescriptor(f, "prototype") && Object.getOwnPropertyDescriptor(f, "prototype").value === p); },
  backLink: function (f) { var p = f.prototype; return p && typeof p === "object" ? attrs(p, "constructor") + " " + (p.constructor === f) + " " + keys(p) : show(p); },
  protoOfPrototype: function (f) {
    var p = f.prototype;
    if (!p || typeof p !== "object") return show(p);
    var pp = Object.getPrototypeOf(p);
    return pp === Object.prototype ? "Object.prototype" : pp === Object.getPrototypeOf(f).prototype ? "kind prototype" : "other";
  },
  construct: function (f) {
    try { var o = new f(1, 2); return (Object.getPrototypeOf(o) === f.prototype) + " " + (o instanceof f); } catch (e) { return e.constructor.name; }
  },
  constructFirst: function (f) {
    try { var o = new f(1, 2); var p = Object.getPrototypeOf(o); return (p === f.prototype) + " " + (p.constructor === f); } catch (e) { return e.constructor.name; }
  },
  instanceofFirst: function (f) {
    try { return String({} instanceof f) + " " + (Object.create(f.prototype) instanceof f); } catch (e) { return e.constructor.name; }
  },
  objectKeys: function (f) { return Object.keys(f).join(",") + "|" + Object.entries(f).length + "|" + Object.values(f).length; },
  forIn: function (f) { var ks = []; for (var k in f) ks.push(k); return ks.join(","); },
  assign: function (f) { return keys(Object.assign({}, f)) + "|" + keys(Object.assign(f, { extra: 1 })); },
  json: function (f) { return String(JSON.stringify(f)) + " " + JSON.stringify({ f: f, a: [f] }); },
  descriptors: function (f) { return keys(Object.getOwnPropertyDescriptors(f)); },
  deleteIt: function (f) { var r = delete f.prototype; return r + " " + keys(f) + " " + show(f.prototype); },
  deleteStrict: function (f) { "use strict"; try { delete f.prototype; return "deleted"; } catch (e) { return e.constructor.name + " " + keys(f); } },
  deleteName: function (f) { delete f.name; return keys(f) + " " + attrs(f, "prototype"); },
  deleteLength: function (f) { delete f.length; var p = f.prototype; return keys(f) + " " + (p === f.prototype); },
  addFirst: function (f) { f.extra = 1; f[Symbol.iterator] = 2; f[0] = 3; return keys(f); },
  assignPrototype: function (f) { var mine = { mine: 1 }; f.prototype = mine; return (f.prototype === mine) + " " + attrs(f, "prototype") + " " + keys(f); },
  assignStrict: function (f) { "use strict"; try { f.prototype = 5; return show(f.prototype); } catch (e) { return e.constructor.name; } },
  redefineValue: function (f) {
    try { Object.defineProperty(f, "prototype", { value: 7 }); } catch (e) { return e.constructor.name; }
    var o; try { o = new f(); } catch (e) { return "7 " + e.constructor.name; }
    return attrs(f, "prototype") + " " + (Object.getPrototypeOf(o) === Object.prototype);
  },
  redefineReadOnly: function (f) {
    try { Object.defineProperty(f, "prototype", { writable: false }); } catch (e) { return e.constructor.name; }
    var p = f.prototype; f.prototype = 1; return attrs(f, "prototype") + " " + (f.prototype === p);
  },
  redefineEnumerable: function (f) { try { Object.defineProperty(f, "prototype", { enumerable: true }); return "ok"; } catch (e) { return e.constructor.name + " " + attrs(f, "prototype"); } },
  redefineAccessor: function (f) { try { Object.defineProperty(f, "prototype", { get: function () {} }); return "ok"; } catch (e) { return e.constructor.name; } },
  freeze: function (f) { Object.freeze(f); var p = f.prototype; return Object.isFrozen(f) + " " + attrs(f, "prototype") + " " + (p === f.prototype) + " " + Object.isFrozen(p || {}); },
  seal: function (f) { Object.seal(f); return Object.isSealed(f) + " " + attrs(f, "prototype") + " " + keys(f); },
  preventExtensions: function (f) { Object.preventExtensions(f); f.more = 1; return Object.isExtensible(f) + " " + keys(f) + " " + attrs(f, "prototype"); },
  setPrototype: function (f) { Object.setPrototypeOf(f, null); return keys(f) + " " + show(f.prototype) + " " + attrs(f, "prototype"); },
  proxyKeys: function (f) { return keys(new Proxy(f, {})); },
  proxyGet: function (f) { var p = new Proxy(f, {}); return (p.prototype === f.prototype) + " " + attrs(p, "prototype"); },
  proxyTrapLog: function (f) {
    var seen = [];
    var p = new Proxy(f, {
      getOwnPropertyDescriptor: function (t, k) { seen.push("gopd:" + show(k)); return Reflect.getOwnPropertyDescriptor(t, k); },
      ownKeys: function (t) { seen.push("ownKeys"); return Reflect.ownKeys(t); },
      get: function (t, k, r) { seen.push("get:" + show(k)); return Reflect.get(t, k, r); },
    });
    var ks = Object.keys(p);
    var proto = p.prototype;
    return seen.filter(function (s) { return s.indexOf("arguments") < 0 && s.indexOf("caller") < 0; }).join(",") + " " + ks.length + " " + (proto === f.prototype);
  },
  reflect: function (f) { return Reflect.has(f, "prototype") + " " + (Reflect.get(f, "prototype") === f.prototype) + " " + Reflect.deleteProperty(f, "prototype") + " " + Reflect.defineProperty(f, "prototype", { configurable: true }); },
  objectCreate: function (f) { var o = Object.create(f); return (o.prototype === f.prototype) + " " + ("prototype" in o) + " " + o.hasOwnProperty("prototype"); },
  bind: function (f) { var b = f.bind(null); return show(b.prototype) + " " + keys(b) + " " + keys(f); },
  nameLengthThenKeys: function (f) { return f.name.length + f.length + " " + keys(f); },
  setNameFirst: function (f) { Object.defineProperty(f, "name", { value: "renamed" }); return keys(f) + " " + attrs(f, "name") + " " + attrs(f, "prototype"); },
  isPrototypeOf: function (f) { var p = f.prototype; return p && typeof p === "object" ? String(p.isPrototypeOf(new f())) : show(p); },
  toStringTag: function (f) { return Object.prototype.toString.call(f) + " " + Object.prototype.toString.call(f.prototype); },
};

Object.keys(makers).forEach(function (kind) {
  Object.keys(observations).forEach(function (what) {
    var r;
    try { r = observations[what](makers[kind]()); } catch (e) { r = "threw " + e.constructor.name; }
    log(kind, what, r);
  });
});

// Many fresh closures read at one site: each has its own prototype, its own back-link, and a
// read site that saw functions without "prototype" first still finds it.
var seenSite = [];
function readPrototype(x) { return x.prototype; }
readPrototype((a) => a);
readPrototype(async function () {});
var distinct = new Set();
var linked = 0;
for (var i = 0; i < 200; i++) {
  var c = function () { return i; };
  var p = readPrototype(c);
  distinct.add(p);
  if (p.constructor === c && readPrototype(c) === p) linked++;
}
log("closures", distinct.size, linked);
// The same for `new` at one site, before any read of "prototype".
var made = 0;
for (var j = 0; j < 200; j++) {
  var k = function () { this.j = j; };
  var o = new k();
  if (Object.getPrototypeOf(o) === k.prototype && o.constructor === k) made++;
}
log("constructed", made);
// Generators made in a loop each get their own prototype object for their generator objects.
var gens = 0;
for (var n = 0; n < 50; n++) {
  var g = function* () { yield n; };
  var it = g();
  if (Object.getPrototypeOf(it) === g.prototype && g.prototype !== Object.getPrototypeOf(g).prototype) gens++;
}
log("generators", gens);
// A function whose prototype was replaced before first use.
function Base() {}
function Derived() {}
Derived.prototype = Object.create(Base.prototype);
log("replaced", new Derived() instanceof Base, new Derived() instanceof Derived, Derived.prototype.constructor === Base, keys(Derived));
// Class heritage from a plain function reads its prototype.
function Parent() {}
class Child extends Parent {}
log("extends", Object.getPrototypeOf(Child.prototype) === Parent.prototype, new Child() instanceof Parent, keys(Parent));
// Structured walks over objects holding functions.
var holder = { f: function () {}, g: function* () {} };
log("walks", JSON.stringify(holder), Object.keys(holder.f).length, keys(Object.getOwnPropertyDescriptors(holder.g)));
print(out.join("\n"));
