// Constructors whose bodies only store parameters or constants into this, made many times so the
// stores' caches know the shapes, then something the later constructions must notice: a setter,
// a read-only or getter-only property or a proxy on the chain, a replaced super class, fields
// after the stores, a field initialiser that throws, a second super().
function attempt(label, f) {
  try { print(label, String(f())); } catch (e) { print(label, e.name, e instanceof RangeError ? e.message : ''); }
}
function describe(o) {
  return Object.keys(o).map(function (k) { return k + '=' + String(o[k]); }).join(',');
}
class Base { constructor(x, y) { this.x = x; this.y = y; } }
class Derived extends Base { z = 3; constructor(x, y) { super(x, y); } }
class Plain extends Base { constructor(x) { super(x); } }
class Explicit extends Base { w = this.x * 2; constructor(x) { super(x, 'e'); this.after = x; } }
var made = [];
for (var i = 0; i < 5; i++) made.push(new Base(i, -i), new Derived(i), new Plain(i, 'dropped'), new Explicit(i));
print('built', made.map(describe).join(' | '));
print('prototypes', made[1] instanceof Derived, made[2] instanceof Plain, Object.getPrototypeOf(made[3]) === Explicit.prototype);
print('arguments', describe(new Base()), describe(new Base(1, 2, 3)), describe(new Derived('a', 'b', 'c')));
// A base taking more parameters than the derived class forwards, and fewer.
class Three { constructor(a, b, c) { this.a = a; this.b = b; this.c = c; } }
class ForwardsOne extends Three { constructor(a) { super(a); } }
class ForwardsTwo extends Base { constructor(a, b) { super(a, b); } }
var fs = [];
for (var i = 0; i < 4; i++) fs.push(describe(new ForwardsOne(i, 'b', 'c')), describe(new ForwardsTwo(i, 'y', 'z')), describe(new ForwardsOne()));
print('forwarded counts', fs.join(' | '));
// Constants of each kind, a key stored twice, a long key and more keys than the first value class.
function Consts(a) {
  this.n = 0; this.s = 'text'; this.u = undefined; this.t = true; this.f = 1.5; this.a = 1; this.a = a;
  this.aVeryLongPropertyName = a; this.k1 = 1; this.k2 = 2; this.k3 = 3; this.k4 = 4;
}
var cs = [];
for (var i = 0; i < 4; i++) cs.push(new Consts(i));
print('constants', describe(cs[3]), JSON.stringify(Object.getOwnPropertyDescriptor(cs[2], 'a')));
// A setter on the base's prototype: later constructions call it, with the new object as this.
var seen = [];
Object.defineProperty(Base.prototype, 'y', { set: function (v) { seen.push(v + ':' + this.x); }, get: function () { return 'proto y'; }, configurable: true });
print('setter', describe(new Base(10, 11)), describe(new Derived(12, 13)), describe(new Plain(14)), describe(new Explicit(15)), seen.join());
delete Base.prototype.y;
print('setter removed', describe(new Derived(16, 17)));
// A read-only property and a getter without a setter: class code is strict and throws.
Object.defineProperty(Base.prototype, 'y', { value: 'ro', writable: false, configurable: true });
attempt('read-only base', function () { return describe(new Base(1, 2)); });
attempt('read-only derived', function () { return describe(new Derived(1, 2)); });
delete Base.prototype.y;
Object.defineProperty(Base.prototype, 'x', { get: function () { return 'getter'; }, configurable: true });
attempt('getter-only', function () { return describe(new Plain(1)); });
delete Base.prototype.x;
function Sloppy(x) { this.x = x; this.y = x; }
for (var i = 0; i < 4; i++) new Sloppy(i);
Object.defineProperty(Sloppy.prototype, 'y', { value: 'ro', writable: false, configurable: true });
var sl = new Sloppy(5);
print('read-only sloppy', describe(sl), sl.y);
Sloppy.prototype = { set x(v) { this.fromSetter = v; } };
print('replaced prototype', describe(new Sloppy(6)));
// A proxy on the chain sees every store.
var log = [];
var trap = new Proxy({}, { set: function (t, k, v, recv) { log.push(String(k) + '=' + v); return Reflect.defineProperty(recv, k, { value: v, writable: true, enumerable: true, configurable: true }); } });
Object.setPrototypeOf(Base.prototype, trap);
print('proxy', describe(new Derived(20, 21)), describe(new Explicit(22)), log.join());
Object.setPrototypeOf(Base.prototype, Object.prototype);
// The super class replaced after the constructions: super() reaches the new one.
class Other { constructor(x) { this.other = x; } }
Object.setPrototypeOf(Plain, Other);
Object.setPrototypeOf(Derived, Other);
print('replaced super', describe(new Plain(30)), describe(new Derived(31)), new Plain(32) instanceof Plain);
// new.target other than the constructor: the prototype is new.target's.
var r = Reflect.construct(Base, [40, 41], Explicit);
print('new.target', describe(r), Object.getPrototypeOf(r) === Explicit.prototype);
// A field initialiser that throws after the base's stores, and a second super().
var count = 0;
class Thrower extends Base { f = (count++, (count > 3 ? (function () { throw new RangeError('field ' + count); })() : count)); constructor(x) { super(x); } }
for (var i = 0; i < 5; i++) attempt('throwing field ' + i, function () { return describe(new Thrower(i)); });
class Twice extends Base { constructor(x) { super(x); super(x); } }
for (var i = 0; i < 3; i++) attempt('second super ' + i, function () { return describe(new Twice(i)); });
class Returns extends Base { constructor(x) { super(x); return { replaced: x }; } }
for (var i = 0; i < 3; i++) print('object result', describe(new Returns(i)));
// Deep chains of constructions inside constructions stay within the limits.
function Deep(n) { this.n = n; this.next = n > 0 ? new Deep(n - 1) : null; }
var d = new Deep(50), length = 0;
for (var p = d; p; p = p.next) length++;
print('deep', length);
// Chains of default constructors whose fields are constants, made alike, then changed.
class Root { r = 'root'; }
class Mid extends Root { m = 1; }
class Leaf extends Mid { l = 2; n = null; }
class Bare {}
var leaves = [];
for (var i = 0; i < 4; i++) leaves.push(new Leaf(), new Mid(), new Bare());
print('default chains', leaves.map(describe).join(' | '));
class OtherRoot { o = 'other'; }
Object.setPrototypeOf(Mid, OtherRoot);
print('default chain replaced', describe(new Leaf()), describe(new Mid()), Object.getPrototypeOf(new Leaf()) === Leaf.prototype);
Object.defineProperty(Leaf.prototype, 'l', { set: function (v) { throw new Error('not called'); }, configurable: true });
print('default chain setter', describe(new Leaf()), JSON.stringify(Object.getOwnPropertyDescriptor(new Leaf(), 'l')));
class FromLeaf extends Leaf { constructor() { super(); this.after = 'a'; } }
for (var i = 0; i < 3; i++) print('super to defaults', describe(new FromLeaf()), new FromLeaf() instanceof Mid);
var sub = Reflect.construct(Leaf, [], FromLeaf);
print('default new.target', describe(sub), Object.getPrototypeOf(sub) === FromLeaf.prototype);
