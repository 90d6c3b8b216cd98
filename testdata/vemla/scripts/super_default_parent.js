// super() in a script constructor whose parent classes have no constructors: the parents'
// fields run in order before the caller's own fields and the rest of its body; new.target
// decides the prototype (also through Reflect.construct and with a "prototype" getter on a
// bound function new target); errors from the parents' initialisers, a second super() call, spread
// arguments, derived classes whose body has no fields, and parents swapped after definition.
"use strict";
var log = [];
class G { g = (log.push("G"), "g"); }
class P extends G { p = (log.push("P:" + this.g), "p"); }
class Q extends P { }
class Child extends Q {
  c = (log.push("Child:" + this.p), "c");
  constructor(x) { log.push("body"); super(); log.push("after:" + this.c); this.x = x; }
}
class Plain extends Q { constructor(...a) { super(...a); this.n = a.length; } }
class Twice extends G { constructor() { super(); super(); } }
var last;
for (var i = 0; i < 30; i++) { log.length = 0; last = new Child(i); }
print(log.join(" "), JSON.stringify(last), Object.getPrototypeOf(last) === Child.prototype);
for (var i = 0; i < 30; i++) last = new Plain(1, 2, 3);
print(JSON.stringify(last), Object.getPrototypeOf(last) === Plain.prototype);
try { new Twice(); } catch (e) { print("twice", e.constructor.name); }

// new.target from elsewhere.
class Other { }
var viaReflect = Reflect.construct(Child, [7], Other);
print("reflect", Object.getPrototypeOf(viaReflect) === Other.prototype, JSON.stringify(viaReflect));
var Fn = function () { }.bind(null);
Object.defineProperty(Fn, "prototype", { get: function () { log.push("prototype getter"); return Array.prototype; } });
log.length = 0;
try {
  var viaGetter = Reflect.construct(Plain, [], Fn);
  print("getter", Array.isArray(viaGetter), Object.getPrototypeOf(viaGetter) === Array.prototype, log.join(" "));
} catch (e) { print("getter threw", e.constructor.name); }
var bound = Plain.bind(null, "b");
print("bound", JSON.stringify(new bound("c")));

// Errors in a parent's initialiser propagate out of super() into the caller's try.
var fail = false;
class Boom { b = (() => { if (fail) throw new Error("boom"); return 1; })(); }
class Catcher extends Boom {
  constructor() {
    try { super(); } catch (e) { log.push("caught " + e.message); }
  }
}
log.length = 0;
fail = true;
try { new Catcher(); } catch (e) { log.push("outer " + e.constructor.name); }
fail = false;
print(log.join(" "), JSON.stringify(new Catcher()));

// The parent swapped to a script class, then to a default one with fields again.
class Swap extends G { constructor() { super(); this.s = 1; } }
var swaps = [];
for (var i = 0; i < 6; i++) {
  if (i === 2) Object.setPrototypeOf(Swap, class { constructor() { this.script = true; } });
  if (i === 4) Object.setPrototypeOf(Swap, P);
  swaps.push(JSON.stringify(new Swap()));
}
print(swaps.join(" "));
