// Objects built alike add the same keys in the same order, so later ones repeat the earlier
// shape transitions. Each case fills the caches with several objects first, then changes
// something the repeated additions must notice: a setter or read-only property appearing on the
// prototype, a frozen or non-extensible object, a replaced prototype, a proxy on the chain.
function attempt(label, f) {
  try { print(label, String(f())); } catch (e) { print(label, e.name); }
}
function describe(o) {
  return Object.keys(o).map(function (k) { return k + '=' + o[k]; }).join(',');
}
function P(x) { this.x = x; this.y = x + 1; this.z = x + 2; }
var made = [];
for (var i = 0; i < 6; i++) made.push(new P(i));
print('built alike', made.map(describe).join(' | '));
// A setter on the prototype after the transitions were taken: later stores call it.
var seen = [];
Object.defineProperty(P.prototype, 'y', { set: function (v) { seen.push(v); }, get: function () { return 'proto y'; }, configurable: true });
var q = new P(10);
print('setter added', describe(q), q.y, seen.join());
delete P.prototype.y;
var r = new P(20);
print('setter removed', describe(r), seen.join());
// A read-only inherited property: sloppy stores do nothing, strict ones throw.
Object.defineProperty(P.prototype, 'z', { value: 'ro', writable: false, configurable: true });
var s = new P(30);
print('read-only sloppy', describe(s), s.z);
function S(x) { 'use strict'; this.x = x; this.y = x; this.z = x; }
for (var i = 0; i < 4; i++) new S(i);
S.prototype = P.prototype;
attempt('read-only strict', function () { return describe(new S(1)); });
delete P.prototype.z;
print('read-only removed', describe(new P(40)));
// Frozen and non-extensible objects between stores.
function F() { this.a = 1; }
for (var i = 0; i < 4; i++) new F();
var frozen = Object.freeze(new F());
frozen.b = 2;
frozen.a = 5;
print('frozen sloppy', describe(frozen), Object.isFrozen(frozen));
attempt('frozen strict', function () { 'use strict'; frozen.b = 2; return 'stored'; });
function addB(o, v) { o.b = v; return o; }
for (var i = 0; i < 4; i++) addB(new F(), i);
var closed = Object.preventExtensions(new F());
addB(closed, 7);
print('non-extensible', describe(closed), describe(addB(new F(), 8)));
attempt('non-extensible strict', function () { 'use strict'; var o = Object.preventExtensions(new F()); o.b = 1; return describe(o); });
var sealed = Object.seal(new F());
addB(sealed, 9);
sealed.a = 3;
print('sealed', describe(sealed));
// A prototype swapped by setPrototypeOf before the additions.
var withSetter = { set b(v) { this.fromSetter = v; } };
var swapped = Object.setPrototypeOf(new F(), withSetter);
addB(swapped, 11);
print('setPrototypeOf', describe(swapped), Object.getPrototypeOf(swapped) === withSetter);
var protoOfProto = {};
Object.setPrototypeOf(F.prototype, protoOfProto);
for (var i = 0; i < 3; i++) addB(new F(), i);
Object.defineProperty(protoOfProto, 'b', { set: function (v) { this.deep = v; }, configurable: true });
print('setter two levels up', describe(addB(new F(), 12)));
// A proxy on the chain sees the store.
var log = [];
var viaProxy = new Proxy({}, { set: function (t, k, v, recv) { log.push(String(k)); return Reflect.set(t, k, v, recv); } });
function G() { this.p = 1; this.q = 2; }
for (var i = 0; i < 3; i++) new G();
G.prototype = viaProxy;
var g = new G();
print('proxy prototype', log.join(), describe(g), Object.keys(viaProxy).join());
// Many keys: past the small value classes and the 32-key arrays.
function Many(n) { for (var k = 0; k < n; k++) this['k' + k] = k; }
var big = [];
for (var i = 0; i < 3; i++) big.push(new Many(70));
print('many keys', Object.keys(big[2]).length, big[2].k0, big[2].k33, big[2].k69, Object.keys(big[1]).slice(30, 36).join());
function Wide() { this.a0 = 0; this.a1 = 1; this.a2 = 2; this.a3 = 3; this.a4 = 4; this.a5 = 5; this.a6 = 6; this.a7 = 7; this.a8 = 8; this.a9 = 9; this.b0 = 10; this.b1 = 11; this.b2 = 12; this.b3 = 13; this.b4 = 14; this.b5 = 15; this.b6 = 16; this.b7 = 17; }
var wides = [];
for (var i = 0; i < 4; i++) wides.push(new Wide());
wides[3].extra = 'x';
print('wide', describe(wides[3]), Object.keys(wides[0]).length);
// Literals built alike, then in another order: property order follows each object's own adds.
var lits = [];
for (var i = 0; i < 4; i++) { var o = {}; o.a = i; o.b = i * 2; lits.push(o); }
var other = {}; other.b = 1; other.a = 2;
print('literal order', lits.map(describe).join(' | '), describe(other));
// Deleting then re-adding, and a key that is an array index on an ordinary object.
var d = new P(50);
delete d.y;
d.y = 'again';
print('delete then add', describe(d));
var idx = new F(); idx[0] = 'zero'; idx.c = 'c';
print('index key', describe(idx), JSON.stringify(Object.getOwnPropertyNames(idx)));
// Arrays and functions take named additions too.
var arrs = [];
for (var i = 0; i < 4; i++) { var a = [i]; a.tag = 't' + i; arrs.push(a); }
print('array named', arrs.map(function (a) { return a.tag + ':' + a.length + ':' + Object.keys(a).join('/'); }).join(' '));
function fn() {}
fn.extra = 1;
print('function named', fn.extra, Object.keys(fn).join());
// The prototype's own new key after its instances exist: reads through the instances see it.
function H() { this.own = 1; }
var hs = [];
for (var i = 0; i < 4; i++) hs.push(new H());
H.prototype.shared = 'late';
print('prototype add', hs[0].shared, describe(new H()), 'shared' in hs[3]);
