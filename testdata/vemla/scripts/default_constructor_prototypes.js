// Classes without constructors constructed many times, where the engine may remember a class's
// prototype and the first shape of objects made on it: more classes than a small table holds,
// classes dropped and made again while garbage piles up, new targets whose "prototype" changes
// or is no object or a proxy, prototypes whose own prototype changes, and derived chains.
"use strict";
const out = [];
function check(o, C, label) {
  return (Object.getPrototypeOf(o) === C.prototype) + (o instanceof C ? "" : " not-instance " + label);
}

// Twenty classes, each constructed in turn, several rounds.
const classes = [];
for (let k = 0; k < 20; k++) {
  classes.push(k % 2 ? class { f = k; } : class {});
}
let ok = 0;
for (let round = 0; round < 30; round++) {
  for (let k = 0; k < classes.length; k++) {
    const o = new classes[k]();
    if (Object.getPrototypeOf(o) === classes[k].prototype && (k % 2 ? o.f === k : !("f" in o))) ok++;
  }
}
out.push("twenty classes: " + ok);

// Classes made and dropped while garbage piles up; each new one's instances see its own prototype.
let fresh = 0;
for (let i = 0; i < 300; i++) {
  const C = i % 3 ? class { a = i; } : class extends Object {};
  const junk = [];
  for (let j = 0; j < 200; j++) junk.push({ j, s: "x" + j });
  const o1 = new C(), o2 = new C();
  if (Object.getPrototypeOf(o1) === C.prototype && Object.getPrototypeOf(o2) === C.prototype &&
      Object.keys(o1).join() === (i % 3 ? "a" : "") && junk.length === 200) fresh++;
}
out.push("made and dropped: " + fresh);

// New targets of another kind whose "prototype" changes between constructions.
class Base {}
function Target() {}
const seen = [];
for (let i = 0; i < 6; i++) {
  const p = i % 3 === 0 ? { tag: "p" + i } : i % 3 === 1 ? null : new Proxy({ tag: "proxy" + i }, {});
  Target.prototype = p;
  const o = Reflect.construct(Base, [], Target);
  const proto = Object.getPrototypeOf(o);
  seen.push(proto === Object.prototype ? "Object.prototype" : proto === p ? "target " + proto.tag : "other");
}
out.push("changing new target: " + seen.join(", "));

// The same new target, its prototype object the same but its own prototype replaced.
class Shaped { x = 1; }
const before = new Shaped();
Object.setPrototypeOf(Shaped.prototype, { inherited: "yes" });
const after = new Shaped();
out.push("prototype's prototype: " + check(before, Shaped) + " " + check(after, Shaped) + " " + after.inherited + " " +
         before.inherited + " " + (after instanceof Object));
Object.setPrototypeOf(Shaped.prototype, null);
const orphan = new Shaped();
out.push("null above: " + check(orphan, Shaped) + " " + (orphan instanceof Object) + " " + JSON.stringify(orphan));

// Derived chains of default constructors, each level with and without fields, as new and through
// Reflect.construct with another level as the new target.
class A { a = 1; }
class B extends A {}
class C extends B { c = 3; }
class D extends C {}
const chain = [];
for (let i = 0; i < 20; i++) {
  chain[0] = [new A(), new B(), new C(), new D()].map((o) => Object.getPrototypeOf(o).constructor.name + JSON.stringify(o)).join(" ");
  chain[1] = [Reflect.construct(B, [], D), Reflect.construct(D, [], B), Reflect.construct(A, [], C)]
      .map((o) => Object.getPrototypeOf(o).constructor.name + JSON.stringify(o)).join(" ");
}
out.push("chain: " + chain[0]);
out.push("reflect: " + chain[1]);

// A parent replaced after construction started to be remembered.
class P1 { p = 1; }
class P2 { p = 2; }
class Child extends P1 {}
const parents = [];
for (let i = 0; i < 4; i++) {
  if (i === 2) Object.setPrototypeOf(Child, P2);
  const o = new Child();
  parents.push(o.p + ":" + check(o, Child));
}
out.push("parent replaced: " + parents.join(" "));

// Constructor functions and classes with their own constructors: a prototype replaced by another
// object, by the same object again, by a primitive (the running realm's Object.prototype), and a
// base class reached through super() from classes of other prototypes.
function Fn() { this.v = 1; }
const fnProtos = [];
const shared = { s: "shared" };
for (let i = 0; i < 12; i++) {
  if (i % 4 === 0) Fn.prototype = { n: i };
  else if (i % 4 === 1) Fn.prototype = shared;
  else if (i % 4 === 2) Fn.prototype = 7;
  const o = new Fn();
  const p = Object.getPrototypeOf(o);
  fnProtos.push(p === Object.prototype ? "O" : p === shared ? "S" : "n" + p.n);
}
out.push("constructor function: " + fnProtos.join(""));
class Root { constructor() { this.r = new.target.name; } }
class Left extends Root { constructor() { super(); this.l = 1; } }
class Right extends Root { constructor() { super(); this.q = 2; } }
const roots = [];
for (let i = 0; i < 9; i++) {
  const o = i % 3 === 0 ? new Root() : i % 3 === 1 ? new Left() : new Right();
  roots.push(Object.getPrototypeOf(o).constructor.name + JSON.stringify(o));
}
out.push("explicit constructors: " + roots.slice(0, 3).join(" ") + " " + (new Set(roots).size));
print(out.join("\n"));
