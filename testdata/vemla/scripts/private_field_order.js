// Private fields read, written and tested with `in` by earlier initialisers, before their own
// initialiser ran (a TypeError, `in` false), in hot loops and once; private methods and
// accessors seen from initialisers; fields of instances of other kinds (an Array subclass,
// a function-valued class via Reflect.construct); reads and writes after initialisation.
"use strict";
function attempt(f) {
  try { return String(f()); } catch (e) { return e.constructor.name; }
}
class Reads { #a = this.#b; #b = 1; }
class Writes { #a = (this.#b = 5); #b = 1; get b() { return this.#b; } }
class Tests { #a = #b in this; #b = 1; #c = #b in this; get seen() { return this.#a + "/" + this.#c; } }
class Methods { #a = this.#m(); #m() { return "m"; } get #g() { return "g"; } #c = this.#g; get seen() { return this.#a + this.#c; } }
class Later { #x = 1; #y; bump() { this.#x++; this.#y = this.#x * 2; return this.#x + ":" + this.#y; } has(o) { return #y in o; } }
var out = [];
for (var i = 0; i < 40; i++) {
  out = [attempt(() => new Reads()), attempt(() => new Writes().b), attempt(() => new Tests().seen),
         attempt(() => new Methods().seen)];
}
print(out.join(" "));
var l = new Later(), last;
for (var i = 0; i < 40; i++) last = l.bump();
print(last, l.has(l), l.has({}), attempt(() => Later.prototype.bump.call({})));

// Instances of other kinds.
class Arr extends Array { #tag = this.length; get tag() { return this.#tag; } #early = this.#late; #late = 2; }
print(attempt(() => new Arr(3).tag));
class Arr2 extends Array { #tag = "t" + this.length; get tag() { return this.#tag; } }
var arr;
for (var i = 0; i < 20; i++) arr = new Arr2(i);
print(arr.tag, arr.length, Array.isArray(arr));
class Base { constructor(o) { return o; } }
class Stamp extends Base { #s = "stamped"; static read(o) { return o.#s; } static has(o) { return #s in o; } }
var fn = function () {};
new Stamp(fn);
print(Stamp.read(fn), Stamp.has(fn), Stamp.has(function () {}), attempt(() => new Stamp(fn)));
