// `new C` and super() read a class constructor's "prototype", which is neither writable nor
// configurable: instances made before and after failed attempts to replace it, from a static
// block while the class is still being defined, through Reflect.construct with another class
// as new target, and in a loop with the instances' prototypes checked each time.
"use strict";
class A { constructor(v) { this.v = v; } static early = new this(0); }
class B extends A { constructor(v) { super(v + 1); } }
const before = [new A(1), new B(1)];
const attempts = [];
for (const C of [A, B]) {
  try { C.prototype = {}; attempts.push("assigned"); } catch (e) { attempts.push(e.constructor.name); }
  try { Object.defineProperty(C, "prototype", { value: {} }); attempts.push("defined"); } catch (e) { attempts.push(e.constructor.name); }
  try { delete C.prototype; attempts.push("deleted"); } catch (e) { attempts.push(e.constructor.name); }
}
const after = [new A(2), new B(2)];
print(attempts.join(" "), Object.getPrototypeOf(A.early) === A.prototype,
      before.concat(after).map((o, i) => Object.getPrototypeOf(o) === (i % 2 ? B : A).prototype).join(","));
let ok = 0;
for (let i = 0; i < 100; i++) {
  const a = new A(i), b = new B(i), c = Reflect.construct(B, [i], A);
  if (Object.getPrototypeOf(a) === A.prototype && Object.getPrototypeOf(b) === B.prototype &&
      Object.getPrototypeOf(c) === A.prototype && b.v === i + 1 && c.v === i + 1) ok++;
}
print(ok);
