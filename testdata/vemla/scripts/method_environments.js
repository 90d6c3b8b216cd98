// Methods and base class constructors whose bodies need no function environment of their own run
// with `this` memoised; bodies that name super, new.target, arguments or eval, or `this` inside an
// arrow, keep one. Each form is called inline, natively (as a callback, through Reflect, bound)
// and re-entered, and each must see the same this, home object and new.target.
var out = [];
function log() { out.push(Array.prototype.join.call(arguments, " ")); }

class Base {
  #secret = 1;
  field = this.#secret + 1;
  arrowField = () => this.field;
  constructor(v) { this.v = v; }
  plain() { return this.v + this.field; }
  viaArrow() { return (() => this.v)(); }
  viaEval() { return eval("this.v"); }
  viaArguments() { return arguments.length + ":" + this.v; }
  secret() { return this.#secret; }
  nested() { function inner() { return typeof this; } return inner() + "," + inner.call(this); }
  recurse(n) { return n === 0 ? this.v : this.recurse(n - 1); }
  get twice() { return this.v * 2; }
  set twice(x) { this.v = x / 2; }
  static make(v) { return new this(v); }
  static who() { return this === Base ? "Base" : this.name; }
}
class Derived extends Base {
  extra = "x";
  constructor(v) { super(v + 1); }
  plain() { return "D" + super.plain(); }
  target() { return new.target === undefined; }
}
var b = new Base(10);
log("base", b.plain(), b.viaArrow(), b.viaEval(), b.viaArguments(1, 2), b.secret(), b.nested(), b.recurse(30));
log("accessor", b.twice, (b.twice = 8, b.v), b.arrowField());
log("static", Base.make(3).plain(), Base.who(), Derived.who(), Derived.make(4).plain());
var d = new Derived(1);
log("derived", d.plain(), d.viaArrow(), d.extra, d.target(), d.secret());
log("callbacks", [1, 2].map(b.plain, b).join(), [b].map(function (o) { return o.plain(); }).join());
log("reflect", Reflect.apply(b.plain, { v: 1, field: 2 }, []), Reflect.construct(Base, [7]).plain(),
    Reflect.construct(Derived, [7]).plain());
var bound = b.plain.bind({ v: 100, field: 1 });
log("bound", bound(), new (Base.bind(null, 5))().plain());
try { b.plain.call(undefined); } catch (e) { log("strict this", e.constructor.name); }
try { b.secret.call({}); } catch (e) { log("private", e.constructor.name); }
try { Base(); } catch (e) { log("call", e.constructor.name); }

// A base constructor that returns an object, reads new.target, takes this in a default.
class Returns { constructor() { return { r: 1 }; } }
class Target { constructor() { this.t = new.target === Target; } }
class Default { constructor(a = this) { this.same = a === this; } }
class Sub extends Target {}
log("construct", new Returns().r, new Target().t, new Sub().t, new Default().same);
class Throws { constructor(x) { if (x) throw new Error("in constructor " + x); this.ok = true; } }
try { new Throws(1); } catch (e) { log(e.message); }
log("after throw", new Throws(0).ok);

// Object literal methods: sloppy this is wrapped or the global; super reaches the prototype.
var proto = { hello() { return "proto hello"; } };
var o = {
  __proto__: proto,
  v: 3,
  m() { return this.v; },
  kind() { return typeof this; },
  hello() { return "own, " + super.hello(); },
  gen: function* () { yield this.v; },
  *g2() { yield this.v + 1; },
  async am() { return this.v; },
};
log("literal", o.m(), o.kind.call(5), o.kind.call(undefined), o.hello(), [...o.gen()], [...o.g2()]);
var m = o.m;
log("detached", m() === undefined);
o.am().then(function (v) { log("async method", v); });
var getters = { get g() { return this === getters; }, set s(v) { this.sv = v; } };
getters.s = 4;
log("getters", getters.g, getters.sv);

// Many instances through every path, so that inline frames are reused.
var sum = 0;
for (var i = 0; i < 300; i++) {
  var inst = i % 3 === 0 ? new Base(i) : i % 3 === 1 ? new Derived(i) : Reflect.construct(Base, [i]);
  sum += inst.plain().length === undefined ? inst.plain() : inst.plain().length;
  sum += inst.viaArrow() + inst.recurse(2);
}
log("loop", sum);
Promise.resolve().then(function () { for (var line of out) print(line); });
