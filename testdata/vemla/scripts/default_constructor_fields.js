// `new` of classes without constructors whose fields run in order up a chain of default
// constructors: values seen by later fields, private fields, super and arrows in initialisers,
// new.target, throws at each level, parents swapped after definition or of another kind, long
// chains, recursion through initialisers and runaway recursion.
"use strict";
var order = [];
class A { a = (order.push("A:" + typeof this.b), 1); }
class B extends A { b = (order.push("B:" + this.a), this.a + 1); }
class C extends B { }
class D extends C { d = (order.push("D:" + this.b), this.b * 10); #p = this.d + 1; get p() { return this.#p; } }
var last;
for (var i = 0; i < 20; i++) last = new D();
print(order.slice(0, 3).join(), JSON.stringify(last), last.p, Object.keys(last).join(), Object.getPrototypeOf(last) === D.prototype);
print(new C() instanceof A, JSON.stringify(new C()), JSON.stringify(new B()), JSON.stringify(new A()));

// Initialisers see super, new.target, the class binding and closures.
var seed = 5;
class Base { m() { return "base m"; } }
class Fields extends Base {
  s = super.m();
  t = typeof new.target;
  self = this instanceof Fields;
  arrow = () => this.s + "/" + super.m();
  fromSeed = seed * 2;
}
var f;
for (var i = 0; i < 10; i++) { seed = i; f = new Fields(); }
print(f.s, f.t, f.self, f.arrow(), f.fromSeed);

// A throw in any initialiser ends the construction there; the loop goes on afterwards.
var throwAt = "";
class T1 { x = (order.push("T1"), throwAt === "T1" ? (() => { throw new Error("at T1"); })() : 1); }
class T2 extends T1 { y = throwAt === "T2" ? (() => { throw new TypeError("at T2"); })() : 2; }
class T3 extends T2 { z = throwAt === "T3" ? (() => { throw new RangeError("at T3"); })() : 3; }
var outcomes = [];
["", "T1", "T2", "T3", ""].forEach(function (where) {
  throwAt = where;
  for (var i = 0; i < 3; i++) {
    try { var o = new T3(); outcomes.push(where + ":" + JSON.stringify(o)); }
    catch (e) { outcomes.push(where + ":" + e.constructor.name + " " + e.message); }
  }
});
print(outcomes.join(" "));
function throwsThrough() { try { return new T3(); } finally { order.push("finally"); } }
throwAt = "T2";
try { throwsThrough(); } catch (e) { print("through finally", e.message, order[order.length - 1]); }
throwAt = "";

// Parents swapped after the classes were defined, or of another kind.
class P1 { p = "p1"; }
class P2 { q = "p2"; }
class Kid extends P1 { k = "kid"; }
var seen = [];
for (var i = 0; i < 6; i++) {
  if (i === 2) Object.setPrototypeOf(Kid, P2);
  if (i === 4) Object.setPrototypeOf(Kid, class Scripted { constructor() { this.s = "scripted"; } });
  seen.push(JSON.stringify(new Kid()));
}
print(seen.join(" "));
Object.setPrototypeOf(Kid, Object.create(Function.prototype));
try { new Kid(); } catch (e) { print("not a constructor", e.constructor.name); }
Object.setPrototypeOf(Kid, null);
try { new Kid(); } catch (e) { print("null parent", e.constructor.name); }

// A chain longer than the quick path takes.
var Chain = class { level0 = 0; };
for (var i = 1; i <= 30; i++) {
  Chain = (function (Parent, n) { return class extends Parent { ["level" + n] = n; }; })(Chain, i);
}
var c = new Chain();
print("chain", Object.keys(c).length, c.level0, c.level30);

// Recursion through initialisers, bounded and runaway.
var made = 0;
class Tree { child = made++ < 50 ? new Tree() : null; }
var t = new Tree(), depth = 0;
while (t) { depth++; t = t.child; }
print("tree", depth, made);
class Runaway { next = new Runaway(); }
try { new Runaway(); print("no throw"); } catch (e) { print("runaway", e.constructor.name); }
print("after runaway", JSON.stringify(new D()));

// Spread arguments and Reflect.construct with another new target.
print(JSON.stringify(new D(...[1, 2, 3])), JSON.stringify(Reflect.construct(B, [], D)), Object.getPrototypeOf(Reflect.construct(B, [], D)) === D.prototype);
