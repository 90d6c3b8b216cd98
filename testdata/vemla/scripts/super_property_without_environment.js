// super.x from method bodies that run without a function environment of their own, beside the
// bodies that keep one (super in an arrow, eval, new.target): this and the home object must be
// the method's own, also when the class is defined inside another function or method.
class A {
  constructor(x) { this.x = x; }
  get() { return 'A' + this.x; }
  static s() { return 'As:' + this.name; }
  get acc() { return 'Aacc' + this.x; }
  set acc(v) { this.setBy = 'A' + v; }
}
class B extends A {
  get() { return super.get() + '/B'; }
  arrow() { return (() => super.get() + '/arrow')(); }
  viaEval() { return eval('super.get()') + '/eval'; }
  nt() { return String(new.target) + super.get(); }
  static s() { return super.s() + '/Bs'; }
  get acc() { return super.acc + '/Bacc'; }
  set acc(v) { super.acc = v + '!'; }
  keyed(k) { return super[k](); }
  setSuper(v) { super.x = v; return this.x; }
  missing() { return super.nothing; }
  withBlock(n) { let t = 0; for (let i = 0; i < n; i++) { const f = i; t += f; } return super.get() + t; }
}
var b = new B(1);
print(b.get(), b.arrow(), b.viaEval(), b.nt(), B.s(), b.acc, b.keyed('get'), b.setSuper(5), b.missing(), b.withBlock(4));
b.acc = 'v';
print(b.setBy);

// A class defined inside a function (whose own this differs) and inside a method.
function outer() {
  class C extends A { get() { return super.get() + '/C:' + (this === self); } }
  var self = new C(2);
  return self.get();
}
print(outer.call({ other: true }));
var holder = {
  make() {
    class D extends A { get() { return super.get() + '/D'; } }
    return new D(3).get();
  },
};
print(holder.make());

// Object literal methods with super, sloppy and strict, called with other receivers.
var proto = { hi() { return 'proto hi ' + (this && this.name); } };
var lit = { name: 'lit', hi() { return super.hi() + '!'; } };
Object.setPrototypeOf(lit, proto);
print(lit.hi(), lit.hi.call({ name: 'other' }), lit.hi.call(undefined));
var strictLit = { hi() { 'use strict'; return super.hi() + '?'; } };
Object.setPrototypeOf(strictLit, proto);
print(strictLit.hi.call(undefined), strictLit.hi.call(7));

// Changing the home object's prototype later is seen by the next call.
class E extends A { get() { return super.get() + '/E'; } }
var e = new E(4);
print(e.get());
Object.setPrototypeOf(E.prototype, { get() { return 'swapped' + this.x; } });
print(e.get());

// Methods called natively (callbacks, getters, toString) and recursively.
class F extends A {
  get() { return super.get() + '/F'; }
  toString() { return 'F(' + super.get() + ')'; }
  depth(n) { return n === 0 ? super.get() : this.depth(n - 1); }
}
var fs = [new F(1), new F(2)];
print(fs.map(function (f) { return f.get(); }).join(), String(fs[0]), `${fs[1]}`, fs[0].depth(50));
var total = 0;
for (var i = 0; i < 20000; i++) total += new F(i).get().length;
print(total);

// A base constructor with super.x.
class G {
  constructor() { this.v = super.toString === Object.prototype.toString; this.w = super.constructor === Object; }
}
var g = new G();
print(g.v, g.w);
// Errors thrown through super calls.
class H extends A { get() { return super.get.call(null); } boom() { return super.nope(); } }
try { new H(1).boom(); } catch (err) { print(err.constructor.name); }
try { print(new H(1).get()); } catch (err) { print(err.constructor.name); }
// Methods with super handed to built-ins as callbacks.
class K extends A {
  pick(v) { return super.get() + ':' + v; }
  cmp(a, b) { return super.constructor === A ? a - b : 0; }
}
var k = new K('k');
print([1, 2].map(k.pick, k).join(), [3, 1, 2].sort(k.cmp.bind(k)).join(), [5, 4].sort((x, y) => k.cmp(x, y)).join());
print(Reflect.apply(K.prototype.pick, new K('r'), [9]), K.prototype.pick.call(new A('plain'), 1));
