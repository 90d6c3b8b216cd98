// Private fields whose initialisers are constants (none, numbers, strings, null, booleans),
// made in hot loops next to fields computed from earlier ones, public fields in between,
// methods, accessors, subclasses, other new.target prototypes, classes evaluated again and
// again, a second initialisation through a base that returns one object twice, and collections
// in between. Each instance must hold its class's values in order, seen from every field.
"use strict";
function attempt(f) {
  try { return String(f()); } catch (e) { return e.constructor.name; }
}
class Plain {
  #a;
  #b = 0;
  #c = "c";
  #d = null;
  #e = true;
  constructor(x) { this.#b = x; }
  #sum() { return this.#b + this.#c + this.#d + this.#e + this.#a; }
  read() { return this.#sum(); }
  static has(o) { return #e in o; }
}
class Mixed {
  #a = 1;
  pub = this.#a + 1;
  #b = 2;
  #c = this.#a + this.#b;
  #d = -0;
  read() { return [this.#a, this.pub, this.#b, this.#c, 1 / this.#d, Object.keys(this).join()].join(","); }
}
class Early {
  #a = 1;
  #b = "b";
  #c = this.#d;
  #d = 4;
}
class Accessed {
  #a = 1;
  get #g() { return this.#a * 10; }
  set #g(v) { this.#a = v; }
  #b = 2;
  bump() { this.#g = this.#g + this.#b; return this.#a; }
}
class Base {
  constructor(o) { if (o) return o; }
}
class Derived extends Base {
  #x = "x";
  #y = 7;
  static read(o) { return o.#x + o.#y; }
  static has(o) { return #x in o; }
}
function makeClass(tag) {
  return class {
    #a = tag;
    #b = 0;
    #m() { return this.#a + this.#b; }
    static read(o) { return o.#m(); }
  };
}
var out = [];
var keep = [];
for (var i = 0; i < 300; i++) {
  var p = new Plain(i & 7);
  var m = new Mixed();
  var a = new Accessed();
  var d = new Derived();
  var q = Reflect.construct(Plain, [i], Derived);
  if (i % 50 === 0) {
    out.push(p.read(), Plain.has(p), Plain.has({}), m.read(), attempt(() => a.bump()), Derived.read(d),
             attempt(() => q.read()), attempt(() => Plain.prototype.read.call(q)), Derived.has(q));
    var junk = [];
    for (var j = 0; j < 2000; j++) junk.push({ j: j, s: "s" + j });
  }
  if (i % 60 === 0) keep.push(p);
}
print(out.join(" "));
print(keep.map((k) => k.read()).join(" "));
print(attempt(() => new Mixed().read()), attempt(() => new Early()), attempt(() => new Early()));

// A second initialisation of the same fields: a TypeError each time, the first values kept.
var target = {};
new Derived(target);
var twice = [];
for (var k = 0; k < 40; k++) twice.push(attempt(() => new Derived(target)));
print(twice[0], twice[39], Derived.read(target), Derived.has(target));
var fn = function () {};
for (var k = 0; k < 3; k++) attempt(() => new Derived(fn));
print(Derived.read(fn), Derived.has(fn));

// Classes evaluated again and again: each has its own names and first values.
var made = [];
for (var r = 0; r < 200; r++) {
  var C = makeClass("t" + (r % 5));
  var o = new C();
  if (r % 40 === 0) made.push(C.read(o), attempt(() => makeClass("u").read(o)));
}
print(made.join(" "));

// Static private fields with constants, next to instances.
class Statics {
  static #count = 0;
  static #label = "n";
  #id = 0;
  constructor() { this.#id = ++Statics.#count; }
  static describe(o) { return Statics.#label + o.#id + "/" + Statics.#count; }
}
var last;
for (var s = 0; s < 25; s++) last = new Statics();
print(Statics.describe(last));
