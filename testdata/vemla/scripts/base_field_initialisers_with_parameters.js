// A base class constructor with fields: the field initialisers run before the body (and before
// parameter defaults), whatever the parameter list's form; the parameters keep the arguments
// while the initialisers run above them. Forms: plain, fewer and more arguments than parameters,
// defaults that see the fields, rest, patterns, arguments, closures over parameters, computed
// and private fields, an initialiser that throws, and many instances (the inline entry).
"use strict";
var log = [];
var k = "comp";
class Plain {
  a = (log.push("a"), 1);
  [k] = this.a + 1;
  #p = 3;
  b = this.#p + this.comp;
  constructor(x, y) { log.push("body " + x + " " + y); this.x = x; this.y = y; }
  sum() { return this.a + this.comp + this.#p + this.b + this.x + this.y; }
}
var s = 0;
for (var i = 0; i < 40; i++) s += new Plain(i, 2).sum();
print(s, JSON.stringify(new Plain(1, 2)));
log.length = 0;
print(JSON.stringify(new Plain()), JSON.stringify(new Plain(1, 2, 3, 4)), log.join(","));

class Defaults {
  f = (log.push("field"), 10);
  constructor(x = (log.push("default sees " + this.f), this.f + 1), y = x * 2) { this.x = x; this.y = y; }
}
log.length = 0;
print(JSON.stringify(new Defaults()), JSON.stringify(new Defaults(5)), log.join(","));

class Rest { f = 1; constructor(first, ...more) { this.n = more.length + this.f; this.first = first; } }
print(JSON.stringify(new Rest(1, 2, 3)), JSON.stringify(new Rest()));

class Pattern { f = 2; constructor({ a, b } = {}, [c] = [9]) { this.v = [a, b, c, this.f].join("/"); } }
print(new Pattern({ a: 1, b: 2 }, [3]).v, new Pattern().v);

class Args { f = 3; constructor(a, b) { this.n = arguments.length; this.t = a + b + this.f; } }
print(JSON.stringify(new Args(1, 2, 3)));

class Capture {
  f = 4;
  constructor(a) { this.get = () => a + this.f; a = a * 10; }
}
print(new Capture(2).get());

class Shadow { f = typeof x; constructor(x) { var y = x; this.y = y; } }
var x = "outer";
print(JSON.stringify(new Shadow(7)));

var n = 0;
class Throws {
  f = (() => { if (++n % 3 === 0) throw new Error("field " + n); return n; })();
  constructor(a, b) { this.sum = a + b + this.f; }
}
var out = [];
for (var j = 0; j < 7; j++) {
  try { out.push(new Throws(j, 1).sum); } catch (e) { out.push(e.message); }
}
print(out.join(" "));

class Many {
  a = 1; b = 2; c = 3; d = 4; e = 5; f = 6; g = 7; h = 8; i = 9;
  constructor(p, q, r, s2, t) { this.total = p + q + r + s2 + t + this.a + this.i; }
}
var total = 0;
for (var m = 0; m < 50; m++) total += new Many(m, 1, 2, 3, 4).total;
print(total, Object.keys(new Many(1, 1, 1, 1, 1)).join(""));

class Sub extends Plain { z = 5; constructor(a) { super(a, a); this.w = this.z + this.sum(); } }
print(new Sub(3).w);
