// `new` of base classes with explicit constructors whose instances begin with private elements
// and constant fields, in hot loops: the constructor body sees every field and method at once
// (its parameter defaults, arguments, new.target, this escaping, a throw after the fields), each
// instance holds its own values, classes alternate and are evaluated again and again, a
// subclass and Reflect.construct make instances of the same class on other prototypes, and
// collections run in between.
"use strict";
function attempt(f) {
  try { return String(f()); } catch (e) { return e.constructor.name; }
}
var escaped = [];
class Point {
  #x;
  #y = 0;
  #tag = "p";
  constructor(x, y = this.#y + 10, z = this.#tag) {
    this.#x = x;
    if (y !== undefined) this.#y = y;
    this.seen = [this.#sum(), z, arguments.length, new.target === Point, #x in this].join("/");
    if (x === 13) escaped.push(this);
    if (x === 17) throw new RangeError("seventeen");
  }
  #sum() { return this.#x + this.#y; }
  get #twice() { return this.#sum() * 2; }
  read() { return this.#twice + ":" + this.seen; }
  static has(o) { return #tag in o; }
  static bump(o) { o.#x++; return o.#sum(); }
}
class Other {
  #a = 1;
  #b = "b";
  constructor(v) { this.#a = v; }
  read() { return this.#a + this.#b; }
}
class Sub extends Point {
  #own = "own";
  constructor() { super(5); this.extra = this.#own; }
}
function makeClass(tag) {
  return class {
    #v = tag;
    #n = 0;
    constructor(n) { this.#n = n; }
    read() { return this.#v + this.#n; }
  };
}
var out = [];
var points = [];
for (var i = 0; i < 400; i++) {
  var p = attempt(() => new Point(i % 20, i % 3 === 0 ? undefined : i).read());
  var o = new Other(i).read();
  if (i % 40 === 0) {
    points.push(new Point(i));
    out.push(p, o, new Sub().read(), Point.has(new Sub()), attempt(() => Reflect.construct(Point, [2], Other).read()),
             Point.bump(Reflect.construct(Point, [2], Other)));
    var junk = [];
    for (var j = 0; j < 2000; j++) junk.push({ j: j, s: "s" + j });
  }
}
print(out.join(" "));
print(points.map((q) => Point.bump(q) + "," + q.read()).join(" "));
print(escaped.length, escaped[0].read(), escaped[0] === escaped[1], Point.bump(escaped[0]), escaped[1].read());

var classes = [];
for (var c = 0; c < 7; c++) classes.push(makeClass("k" + c));
var made = [];
for (var r = 0; r < 350; r++) {
  var K = classes[r % classes.length];
  var k = new K(r);
  if (r % 50 === 0) made.push(k.read(), attempt(() => classes[(r + 1) % classes.length].prototype.read.call(k)));
}
print(made.join(" "));
var fresh = [];
for (var r = 0; r < 60; r++) {
  var F = makeClass("f");
  var f1 = new F(r), f2 = new F(r + 1);
  if (r % 20 === 0) fresh.push(f1.read(), f2.read(), attempt(() => makeClass("g").prototype.read.call(f1)));
}
print(fresh.join(" "));
