// `new` of a derived class with an explicit constructor, its super(...) into a base class
// constructor and its return: what each constructor body returns, a missing or repeated super
// call, super called from an arrow function, a prototype getter on new.target, heritage null,
// subclassed built-ins, deep recursion through super() and super.m() on the new instance.
var out = [];
function log() { out.push(Array.prototype.join.call(arguments, " ")); }
function err(f) { try { return "ok " + f(); } catch (e) { return e.constructor.name; } }

class Base { constructor(x) { this.x = x; } get() { return this.x; } }
class Derived extends Base { y = 1; constructor(x) { super(x); } get() { return super.get() + this.y; } }
var s = 0;
for (var i = 0; i < 300; i++) s = (s + new Derived(i).get()) | 0;
log("loop", s);
var d = new Derived(5);
log("shape", Object.keys(d).join(), d instanceof Derived, d instanceof Base, Object.getPrototypeOf(d) === Derived.prototype);

// What the base constructor returns.
class RetObj { constructor() { this.a = 1; return { other: 2 }; } }
class RetPrim { constructor() { this.a = 1; return 7; } }
class RetUndef { constructor() { this.a = 1; return undefined; } }
class FromObj extends RetObj { f = 3; constructor() { var r = super(); log("super answered", JSON.stringify(r), r === this); } }
class FromPrim extends RetPrim { f = 3; constructor() { super(); } }
class FromUndef extends RetUndef { f = 3; constructor() { super(); } }
log("base returns", JSON.stringify(new FromObj()), JSON.stringify(new FromPrim()), JSON.stringify(new FromUndef()));

// What the derived constructor returns.
class D1 extends Base { constructor() { super(1); return { mine: true }; } }
class D2 extends Base { constructor() { super(1); return undefined; } }
class D3 extends Base { constructor() { super(1); return 3; } }
class D4 extends Base { constructor() { return 3; } }
class D5 extends Base { constructor() { } }
class D6 extends Base { constructor() { return { early: 1 }; } }
class D7 extends Base { constructor() { super(1); return null; } }
class D8 extends Base { constructor() { super(1); return Symbol.iterator; } }
for (const C of [D1, D2, D3, D4, D5, D6, D7, D8]) log(C.name, err(() => JSON.stringify(new C())));

// super twice: the second call throws after the first bound this; the base body ran twice.
var runs = 0;
class Counted { constructor() { runs++; } }
class Twice extends Counted { constructor() { super(); try { super(); } catch (e) { log("twice", e.constructor.name, runs); } } }
new Twice();

// super from an arrow function, called now, later and twice.
class Arrow extends Base {
  constructor(x) { const f = () => super(x); f(); this.seen = this.x; }
}
log("arrow", JSON.stringify(new Arrow(4)));
class ArrowLater extends Base {
  constructor(x) { const f = () => super(x); log("before", err(() => this)); f(); log("after", err(() => f())); }
}
new ArrowLater(8);

// new.target's "prototype" is read by the base constructor's object creation, once, after the
// arguments and before the base body runs; a value that is no object stands for the realm's
// %Object.prototype%.
var order = [];
var NT = function () {}.bind();
Object.defineProperty(NT, "prototype", { get() { order.push("proto"); return Derived.prototype; } });
class Traced { constructor(x) { order.push("base " + x); this.x = x; } }
class TracedD extends Traced { f = order.push("field"); constructor() { order.push("derived"); super((order.push("arg"), 1)); order.push("done"); } }
var t = Reflect.construct(TracedD, [], NT);
log("order", order.join(), Object.getPrototypeOf(t) === Derived.prototype);
var nt = function () {}.bind();
Object.defineProperty(nt, "prototype", { get() { order.push("get prototype"); return 5; } });
order = [];
var u = Reflect.construct(TracedD, [], nt);
log("proxy target", order.join(), Object.getPrototypeOf(u) === Object.prototype);

// Heritage null: there is no constructor to call.
class Null extends null { constructor() { super(); } }
class NullNoSuper extends null { constructor() { return Object.create(Null.prototype); } }
log("null", err(() => new Null()), err(() => new NullNoSuper() instanceof Null));

// Subclassed built-ins with explicit constructors.
class MyArray extends Array { constructor(...a) { super(...a); this.tag = "t"; } sum() { return this.reduce((p, c) => p + c, 0); } }
var arr = new MyArray(1, 2, 3);
log("array", arr.length, arr.sum(), arr.tag, Array.isArray(arr), arr.map((v) => v * 2) instanceof MyArray);
class MyError extends Error { constructor(m) { super(m); this.name = "MyError"; } }
var e = new MyError("boom");
log("error", e.message, e instanceof Error, String(e), Object.prototype.toString.call(e));

// Deep recursion through derived constructors ends in a RangeError, and the engine recovers.
class Deep extends Base { constructor(n) { super(n); if (n > 0) this.next = new Deep(n - 1); } }
log("deep ok", new Deep(200).next.next.x);
class Endless extends Base { constructor(n) { super(n); this.next = new Endless(n + 1); } }
log("endless", err(() => new Endless(0)));
class EndlessSuper extends Base { constructor(n) { super(new EndlessSuper(n)); } }
log("endless super", err(() => new EndlessSuper(0)));
log("after", new Derived(2).get());

// A throwing base constructor leaves the derived this uninitialised.
class Thrower { constructor() { throw new TypeError("no"); } }
class Catcher extends Thrower { constructor() { try { super(); } catch (e) { log("caught", e.message); } log("this", err(() => this)); } }
log("catcher", err(() => new Catcher()));

// Base constructors with fields of their own, a constructor function as the parent, spread and
// surplus arguments, and new.target seen from the base body.
class FA { x = 1; #p = 2; constructor(v) { this.v = v + this.x + this.#p; } p() { return this.#p; } }
class FB extends FA { y = this.x * 10; constructor() { super(4); } }
log("base fields", JSON.stringify(new FA(3)), JSON.stringify(new FB()), new FB().p());
function Plain(q) { this.q = q; this.strictThis = this === undefined; }
class FromPlain extends Plain { g = 2; constructor() { super(7); } }
log("plain parent", JSON.stringify(new FromPlain()), new FromPlain() instanceof Plain);
class Args { constructor(a, b, c) { this.n = arguments.length; this.c = c; } }
class Spread extends Args { constructor(...r) { super(...r); } }
log("spread", JSON.stringify(new Spread(1, 2, 3, 4)), JSON.stringify(new Spread()));
class Seen { constructor() { this.nt = new.target.name; } }
class Seer extends Seen { constructor() { super(); } }
log("new.target", new Seer().nt, new Seen().nt);

// A derived body that returns from a block, after a direct eval, with parameter expressions (a
// variable environment of their own), and after super() from a nested arrow.
class InBlock extends Base { constructor() { super(1); { let z = 2; if (z) return; } } }
class AfterEval extends Base { constructor() { super(2); eval("var q = 1"); return undefined; } }
class ParamExpr extends Base { constructor(a = 3, b = () => a) { super(b()); var a2 = a; } }
class NestedArrow extends Base { constructor() { (() => (() => super(4))())(); } }
class NoSuperParam extends Base { constructor(a = 1) { } }
for (const C of [InBlock, AfterEval, ParamExpr, NestedArrow, NoSuperParam]) log(C.name, err(() => JSON.stringify(new C())));

out.forEach((l) => print(l));
