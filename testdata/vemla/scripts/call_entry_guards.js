// Calls the interpreter enters on its own frames from a call, a property read or store, or an
// operator, checked where their memos and guards must let go: a proxy handler whose trap is
// replaced, deleted, inherited, turned into a getter or shared by a handler of the same shape;
// trap answers the target refuses; an operand whose valueOf is replaced or
// shadowed by Symbol.toPrimitive; getters and setters replaced, throwing or private; bound
// functions and f.call / f.apply of targets the lean entry refuses.
"use strict";
function attempt(label, f) {
  try { print(label, String(f())); } catch (e) { print(label, e.name); }
}
var target = { a: 1, b: 2 };
var handler = { get: function (t, k) { return k + t[k]; } };
var p = new Proxy(target, handler);
var out = [];
for (var i = 0; i < 3; i++) out.push(p.a);
handler.get = function (t, k) { return 'new ' + k; };
out.push(p.a);
delete handler.get;
out.push(p.a, p.b);
handler.get = function () { return 'back'; };
out.push(p.b);
print('replaced', out.join());
var twin = new Proxy({ a: 5 }, { get: function (t, k) { return 'twin ' + t[k]; } });
out = [];
for (var j = 0; j < 2; j++) out.push(p.a, twin.a);
print('same shape handlers', out.join());
var base = { get: function (t, k) { return 'inherited ' + k; } };
var child = Object.create(base);
var q = new Proxy({ a: 1 }, child);
out = [q.a];
base.get = function (t, k) { return 'changed ' + k; };
out.push(q.a);
child.get = function (t, k) { return 'own ' + k; };
out.push(q.a);
print('inherited', out.join());
var counted = 0;
var h2 = { get: function () { return 'data'; } };
var p2 = new Proxy({ a: 1 }, h2);
out = [p2.a];
Object.defineProperty(h2, 'get', { get: function () { counted++; return function () { return 'from getter'; }; } });
out.push(p2.a, p2.a, counted);
print('trap getter', out.join());
var fixed = {};
Object.defineProperty(fixed, 'a', { value: 1, writable: false, configurable: false });
var liar = new Proxy(fixed, { get: function () { return 2; }, set: function () { return false; } });
attempt('refused answer', function () { return liar.a; });
attempt('refused store', function () { liar.b = 1; return 'stored'; });
var setLog = [];
var sp = new Proxy({}, { set: function (t, k, v, rcv) { setLog.push(k + '=' + v + (rcv === sp)); t[k] = v; return true; } });
for (var m = 0; m < 2; m++) sp.x = m;
print('set trap', setLog.join(), sp.x);
var n = { valueOf: function () { return 3; } };
out = [];
for (var v = 0; v < 2; v++) out.push(n * 2);
n.valueOf = function () { return 10; };
out.push(n * 2);
n[Symbol.toPrimitive] = function () { return 100; };
out.push(n * 2);
var m1 = { valueOf: function () { return 1; } }, m2 = { valueOf: function () { return 2; } };
out.push(m1 * 1, m2 * 1, m1 * 1);
var proto = { valueOf: function () { return 7; } };
var inst = Object.create(proto);
out.push(inst * 1);
proto.valueOf = function () { return 8; };
out.push(inst * 1);
print('valueOf', out.join());
var o = {};
var store = 0;
Object.defineProperty(o, 'v', { get: function () { return store; }, set: function (x) { store = x * 2; }, configurable: true });
out = [];
for (var g = 1; g < 3; g++) { o.v = g; out.push(o.v); }
Object.defineProperty(o, 'v', { get: function () { return 'second ' + store; }, set: function (x) { store = -x; }, configurable: true });
o.v = 4;
out.push(o.v);
Object.defineProperty(o, 'v', { value: 'data', writable: true, configurable: true });
out.push(o.v);
print('accessors', out.join());
var thrower = { get x() { throw new RangeError('g'); }, set x(v) { throw new SyntaxError('s'); } };
attempt('getter throws', function () { return thrower.x; });
attempt('setter throws', function () { thrower.x = 1; return 'stored'; });
class Secret {
  #v = 1;
  get #x() { return 'private ' + this.#v; }
  set #x(v) { this.#v = v; }
  get x() { return 'public'; }
  read() { return this.#x + ' ' + this.x; }
  write(v) { this.#x = v; return this.#x; }
}
var sec = new Secret();
print('private accessors', sec.read(), sec.write(5), sec.read());
function f(a, b, c) { return [typeof this, a, b, c].join(' '); }
function sloppy() { return typeof this; }
var sloppyBound = sloppy.bind(5);
print('bound', f.bind('t', 1)(2, 3), f.bind(null, 1).bind(null, 2)(3, 4), sloppyBound(), sloppy.call(5), sloppy.call(null));
function usesArguments() { return arguments.length + ':' + Array.prototype.join.call(arguments); }
print('full environment targets', usesArguments.bind(null, 1, 2)(3), usesArguments.call(null, 4, 5), usesArguments.apply(null, [6]));
function* gen(x) { yield x; }
print('generator targets', gen.bind(null, 1)().next().value, gen.call(null, 2).next().value, gen.apply(null, [3]).next().value);
class K { constructor() { this.k = 1; } }
attempt('class target bound', function () { return K.bind(null)(); });
attempt('class target call', function () { return K.call(null); });
attempt('arrow this', function () { var arrow = () => typeof this; return arrow.call(1) + ' ' + arrow.bind(2)(); });
var holey = [1, , 3];
print('apply lists', f.apply('x', holey), f.apply('x'), f.apply('x', null), (function () { return f.apply('y', arguments); })(7, 8));
var fakeCall = { call: Function.prototype.call };
attempt('call on a non-function', function () { return fakeCall.call(null); });
var realCall = Function.prototype.call;
Function.prototype.call = function () { return 'replaced call'; };
print('replaced Function.prototype.call', f.call('z', 1), realCall.call(f, 'w', 1, 2, 3));
Function.prototype.call = realCall;
print('restored', f.call('z', 1, 2, 3));
var reallySloppy = Function('return typeof this + " " + (this === globalThis);');
print('sloppy this', reallySloppy.bind(5)(), reallySloppy.call('s'), reallySloppy.call(null), reallySloppy.apply(undefined, []));
function ten(a, b, c, d, e, f2, g, h, i2, j) { return [a, b, c, d, e, f2, g, h, i2, j].join(); }
var chain = ten;
for (var link = 0; link < 10; link++) chain = chain.bind(null, link);
var ob = { m: f.bind('b'), chained: ten.bind(null, 1).bind(null, 2).bind(null) };
print('chains', chain(10), ob.chained(3, 4), ob.m(1));
