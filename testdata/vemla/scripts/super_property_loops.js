// super.m reads and super.m() calls run many times while what they reach changes: a data method
// on the parent prototype or further up, replaced or deleted between runs, a getter that sees the
// this value, an absent key, the home object's prototype swapped (for plain objects too), a proxy
// or a function object as the super base, static methods and arrows inside methods.
"use strict";
class Top { hello() { return "top:" + this.tag; } }
class Base extends Top {
  get() { return "base:" + this.tag; }
  get viaGetter() { return "getter sees " + this.tag; }
}
Base.prototype.plain = 41;
class Derived extends Base {
  constructor(tag) { super(); this.tag = tag; }
  get() { return super.get() + "+derived"; }
  hello() { return super.hello(); }
  plain() { return super.plain; }
  getter() { return super.viaGetter; }
  missing() { return super.nothing; }
  arrow() { return (() => super.get())(); }
  computed(k) { return super[k]; }
  static make() { return super.name + ":" + typeof super.hello; }
}
function run(label, f) {
  var last;
  for (var i = 0; i < 60; i++) {
    try { last = f(i); } catch (e) { last = e.constructor.name; }
  }
  print(label, last);
}
var d = new Derived("d");
run("method", function () { return d.get(); });
run("inherited", function () { return d.hello(); });
run("data", function () { return d.plain(); });
run("getter", function (i) { d.tag = "t" + i; return d.getter(); });
run("missing", function () { return d.missing(); });
run("arrow", function () { return d.arrow(); });
run("computed", function () { return d.computed("get") === Base.prototype.get; });
run("static", function () { return Derived.make(); });

// Changes between runs of the same instruction.
var log = [];
for (var round = 0; round < 8; round++) {
  if (round === 1) Base.prototype.get = function () { return "replaced:" + this.tag; };
  if (round === 2) delete Base.prototype.get;
  if (round === 3) Top.prototype.get = function () { return "top get"; };
  if (round === 4) Object.defineProperty(Top.prototype, "get", { get: function () { var t = this.tag; return function () { return "from getter " + t; }; }, configurable: true });
  if (round === 5) Object.setPrototypeOf(Derived.prototype, { get: function () { return "swapped " + this.tag; }, hello: function () { return "swapped hello"; } });
  if (round === 6) Object.setPrototypeOf(Derived.prototype, new Proxy({ get: function () { return "proxied"; } }, {
    get: function (t, k, r) { return k === "get" ? function () { return "trap saw " + (r === d) + " " + r.tag; } : t[k]; }
  }));
  if (round === 7) Object.setPrototypeOf(Derived.prototype, null);
  var seen;
  for (var i = 0; i < 30; i++) {
    try { seen = d.get() + " | " + d.hello(); } catch (e) { seen = e.constructor.name; }
  }
  log.push(round + ": " + seen);
}
print(log.join("\n"));

// Object literal methods: the home object is the literal.
var parent = { greet: function () { return "parent " + this.name; } };
var child = { name: "child", greet() { return super.greet() + "!"; } };
Object.setPrototypeOf(child, parent);
var outs = [];
for (var i = 0; i < 40; i++) {
  if (i === 20) Object.setPrototypeOf(child, { greet: function () { return "other " + this.name; } });
  outs.push(child.greet());
}
print(outs[0], outs[19], outs[20], outs[39]);

// super inside arrow functions: nested arrows, an arrow kept and called after its method
// returned, an arrow in a field initialiser, in a constructor and in an object literal method.
class Arrows extends Base {
  field = () => super.get();
  constructor() { super(); this.tag = "arrows"; this.fromConstructor = (() => () => super.get())()(); }
  nested() { return (() => (() => super.get())())(); }
  kept() { return () => super.get(); }
}
var ar = new Arrows();
var keptArrow = ar.kept();
var arrowOut = [];
for (var i = 0; i < 30; i++) arrowOut = [ar.field(), ar.fromConstructor, ar.nested(), keptArrow()];
print(arrowOut.join(" | "));
var lit = { __proto__: { v: "proto v" }, m() { return (() => super.v)(); } };
print(lit.m());
