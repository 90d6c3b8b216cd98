// `new` of derived classes whose constructors only pass their first parameters on to super(),
// each in a loop so the repeated path runs too: argument counts above and below the parameters,
// a parent changed by Object.setPrototypeOf (to another base, a derived class, a plain or bound
// function, a non-constructor, null), base constructors that return objects or
// primitives, throw or make the instance non-extensible, field initialisers that throw, fields
// defined again over the base's own properties, getters and accessors reached through super,
// Reflect.construct with another new.target, and instances of changing shapes.
var out = [];
function log() { out.push(Array.prototype.join.call(arguments, " ")); }
function err(f) { try { return "ok " + f(); } catch (e) { return e.constructor.name + ": " + (e instanceof Error ? "" : e); } }
function show(o) { return JSON.stringify(o) + " " + Object.keys(o).join(); }
function loop(n, f) { var r = []; for (var i = 0; i < n; i++) r.push(f(i)); return r.join(" | "); }

class Base { constructor(a, b, c) { this.args = [a, b, c].map(String).join(); } get() { return this.args; } }
class P0 extends Base { constructor() { super(); } }
class P1 extends Base { f = 1; constructor(a) { super(a); } }
class P2 extends Base { f = 1; g = "two"; constructor(a, b) { super(a, b); } }
class P2Of1 extends Base { constructor(a, b) { super(a); } }
log("counts", loop(3, i => show(new P0(i, i))), loop(3, i => show(new P1(i, i, i))));
log("counts", loop(3, i => show(new P2(i))), loop(3, i => show(new P2Of1(i, i + 1))));
log("no args", show(new P1()), show(new P2()));
// Bases with as many parameters as are forwarded or fewer, given more arguments than that.
class Two { constructor(a, b) { this.two = [a, b].map(String).join(); } }
class Fwd2 extends Two { constructor(a, b) { super(a, b); } }
class Fwd3 extends Two { k = "k"; constructor(a, b, c) { super(a, b, c); } }
log("fewer in the base", loop(3, i => show(new Fwd2(i, i + 1, i + 2))), loop(3, i => show(new Fwd3(i))), show(new Fwd3(1, 2, 3, 4)));

// The parent changes after the path ran: each new parent is seen at once.
class Other { constructor(a) { this.other = a; } }
class Chain extends Base { constructor(a) { super(a); } }
class Moved extends Base { h = 2; constructor(a) { super(a); } get() { return "moved " + super.get; } }
log("before", loop(3, i => show(new Moved(i))));
Object.setPrototypeOf(Moved, Other);
log("to other", loop(3, i => show(new Moved(i))), new Moved(1).get());
Object.setPrototypeOf(Moved, Chain);
log("to derived", loop(3, i => show(new Moved(i))));
function Plain(a) { this.plain = a; }
Object.setPrototypeOf(Moved, Plain);
log("to function", loop(2, i => show(new Moved(i))), new Moved(0) instanceof Moved);
Object.setPrototypeOf(Moved, function (a) { this.bound = a; }.bind(null, "first"));
log("to bound", loop(2, i => show(new Moved(i))));
Object.setPrototypeOf(Moved, { notAConstructor: true });
log("to object", loop(2, i => err(() => show(new Moved(i)))));
Object.setPrototypeOf(Moved, null);
log("to null", loop(2, i => err(() => show(new Moved(i)))));
Object.setPrototypeOf(Moved, Base);
log("back", loop(2, i => show(new Moved(i))));

// What the base constructor returns or throws.
var returned = { mine: 1 };
class Returns { constructor(kind) { this.own = kind; if (kind === 1) return returned; if (kind === 2) return 7; if (kind === 3) throw "base threw"; } }
class FromReturns extends Returns { f = "field"; constructor(kind) { super(kind); } }
log("returns", loop(5, i => err(() => show(new FromReturns(i % 4)))));
log("returned object", show(returned), new FromReturns(0) instanceof FromReturns, new FromReturns(1) === returned);

// Field initialisers that throw, on some instances only.
var fail = -1;
class Throws extends Base { a = 1; b = (fail === this.args ? (() => { throw new RangeError("field"); })() : 2); c = 3; constructor(x) { super(x); } }
log("throws", loop(4, i => (fail = i === 2 ? "2,undefined,undefined" : -1, err(() => show(new Throws(i))))));
class ThrowsFirst extends Base { a = (() => { if (fail) throw new TypeError("first"); return 1; })(); constructor(x) { super(x); } }
log("throws first", loop(3, i => (fail = i === 1, err(() => show(new ThrowsFirst(i))))));

// Bases that change the instance before the fields: non-extensible, the field's own key made
// already (writable or not), an accessor in the way, more properties than one values class.
class Varies { constructor(k) { this.k = k; if (k === 1) Object.preventExtensions(this); if (k === 2) this.y = "base"; if (k === 3) Object.defineProperty(this, "y", { value: "fixed", writable: false, configurable: false }); if (k === 4) Object.defineProperty(this, "y", { get() { return "getter"; }, configurable: true }); if (k === 5) { this.p = 1; this.q = 2; this.r = 3; } } }
class Fielded extends Varies { y = 1; z = "zed"; constructor(k) { super(k); } }
log("varies", loop(12, i => err(() => { var o = new Fielded(i % 6); return show(o) + " " + JSON.stringify(Object.getOwnPropertyDescriptor(o, "y")); })));
class Many extends Varies { a = 1; b = 2; c = 3; d = 4; e = 5; f = 6; constructor(k) { super(k); } }
log("many", loop(6, i => show(new Many(i % 2 ? 5 : 0))));
// A setter on the prototype is not called by field definitions.
var setterCalls = 0;
Object.defineProperty(Fielded.prototype, "z", { set(v) { setterCalls++; }, configurable: true });
log("setter", loop(3, i => show(new Fielded(0))), setterCalls);

// Getters and methods reached through super on the instances.
class Getters { constructor(x) { this.x = x; } get v() { return "get " + this.x; } m() { return "m " + this.x; } }
class UsesGetters extends Getters { w = 9; constructor(x) { super(x); } read() { return super.v + " " + super.m() + " " + this.w; } }
log("getters", loop(3, i => new UsesGetters(i).read()));
Object.defineProperty(Getters.prototype, "v", { get() { return "patched " + this.x; } });
log("patched getter", loop(2, i => new UsesGetters(i).read()));

// A base constructor that reads new.target, and another new.target through Reflect.construct.
class SeesTarget { constructor(a) { this.target = new.target.name; this.a = a; } }
class Target extends SeesTarget { t = 1; constructor(a) { super(a); } }
class Elsewhere {}
log("new.target", loop(2, i => show(new Target(i))));
log("reflect", loop(2, i => { var o = Reflect.construct(Target, [i], Elsewhere); return show(o) + " " + (Object.getPrototypeOf(o) === Elsewhere.prototype); }));

// A forwarding constructor over a forwarding constructor over a base.
class Middle extends Base { m = "middle"; constructor(a, b) { super(a, b); } }
class Bottom extends Middle { n = "bottom"; constructor(a, b) { super(a, b); } }
log("chain", loop(3, i => show(new Bottom(i, -i))));

// Instances of one class whose bases leave different shapes, alternating.
class Alternates { constructor(i) { if (i % 2) this.odd = i; else this.even = i; } }
class OnAlternates extends Alternates { last = "last"; constructor(i) { super(i); } }
log("alternates", loop(6, i => show(new OnAlternates(i))));

// Methods whose bodies only answer a property of their this, called with no arguments: own and
// inherited data, a missing key, a getter or accessor in the data's place (on the object or on
// the chain, swapped in after calls), primitives, proxies, functions and arrays as this, extra
// arguments, sloppy and arrow functions, a class constructor, and through super.
function sloppyRead() { return this.v; }
var arrowRead = () => this.v;
var v = "global v";
class Reads { constructor(v) { this.v = v; } read() { return this.v; } }
class ReadsMore extends Reads { constructor(v) { super(v); } read() { return "more " + super.read(); } }
var readers = [new Reads(1), new ReadsMore(2), Object.create(new Reads(3)), { v: 4 }, {}, new Proxy({ v: 5 }, {}),
               Object.assign(function () {}, { v: 6 }), Object.assign([7], { v: 7 })];
var read = Reads.prototype.read;
log("reads", loop(2, i => readers.map(o => err(() => read.call(o))).join()));
log("reads on", loop(2, i => readers.slice(0, 2).map(o => o.read() + " " + o.read(1, 2)).join()));
log("primitives", [1, "s", true, undefined, null, Symbol.iterator].map(p => err(() => String(read.call(p)))).join());
var sloppyReaders = [{ v: 1, f: sloppyRead }, { v: 2, f: arrowRead }];
log("sloppy and arrow", loop(2, i => sloppyReaders.map(o => o.f()).join()), String(sloppyRead.call(undefined)));
var swapped = new Reads(8);
log("before getter", loop(2, i => swapped.read()));
Object.defineProperty(swapped, "v", { get() { return "own getter"; }, configurable: true });
log("own getter", loop(2, i => swapped.read()));
var heir = Object.create({ v: "inherited" });
heir.read = read;
log("inherited", loop(2, i => heir.read()));
Object.defineProperty(Object.getPrototypeOf(heir), "v", { get() { return "chain getter " + (this === heir); } });
log("chain getter", loop(2, i => heir.read()));
log("class constructor", err(() => Reads.call({ v: 1 })));
class StaticReads { static v = "static"; static read() { return this.v; } }
log("static", loop(2, i => StaticReads.read()));

out.forEach((l) => print(l));
