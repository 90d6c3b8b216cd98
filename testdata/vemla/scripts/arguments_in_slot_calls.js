// Functions that read their arguments object without a function environment of their own (the
// object in a slot, no eval, no this) beside ones that capture it, bind this, take defaults or
// rest parameters, or recurse.
function total() { var s = 0; for (var i = 0; i < arguments.length; i++) s += arguments[i]; return s; }
print(total(1,2,3), total());
function withParams(a, b) { var c = a + 10; return arguments[0] + ':' + c + ':' + b + ':' + arguments.length; }
print(withParams(1, 2, 3), withParams());
var o = { m: function (x) { return this.v + arguments.length + x; }, v: 5 };
print(o.m(1, 2));
function sloppyThis() { return typeof this + arguments.length; }
print(sloppyThis(1), sloppyThis.call(3, 1, 2));
function closureOverParam(a) { var f = function () { return a; }; a = arguments[1]; return f(); }
print(closureOverParam(1, 2));
function capturedArgs() { var args = arguments; return function () { return args[0]; }; }
print(capturedArgs(7)());
function capturedArgs2() { return () => arguments[0]; }
print(capturedArgs2(8)());
function rec(n) { return n === 0 ? arguments.length : rec(n - 1, 1, 2); }
print(rec(5));
function nt() { return String(new.target === undefined) + arguments.length; }
print(nt(1), new nt(1, 2) instanceof nt);
function ctor(a) { this.a = a; this.n = arguments.length; }
var c = new ctor(1, 2, 3); print(c.a, c.n);
function defaults(a = 1, b = a + 1) { return arguments.length + ':' + a + ':' + b; }
print(defaults(), defaults(5));
function rest(a, ...r) { return arguments.length + ':' + r.length; }
print(rest(1, 2, 3));
function gen() { return [...arguments].join(); }
print(gen(1, 2, 3));
function inner() { function arguments() {} return typeof arguments; }
print(inner());
function letArgs(x) { { let y = x; return arguments[0] + y; } }
print(letArgs(3));
function blockFn() { { let q = function () { return arguments.length; }; return q(1, 2) + arguments.length; } }
print(blockFn(1));
function strictF() { 'use strict'; return this === undefined && arguments.length; }
print(strictF(1, 2));
var obj = { get g() { return arguments.length; } }; print(obj.g);
class K { m() { return arguments.length; } static s() { return arguments[0]; } }
print(new K().m(1, 2), K.s('x'));
function thrower() { throw new Error(arguments[0]); }
try { thrower('boom'); } catch (e) { print(e.message); }
function deep(n) { try { return deep(n + 1, arguments); } catch (e) { return n > 100; } }
print(deep(0));
class Base { constructor(a) { this.n = arguments.length; this.first = arguments[0]; } }
class Derived extends Base { constructor() { super(...arguments); this.d = arguments.length; } }
var b = new Base(1, 2), d = new Derived(3, 4, 5);
print(b.n, b.first, d.n, d.first, d.d, d instanceof Derived);
function outerArrow() { var f = (x) => arguments.length + x; return f(10); }
print(outerArrow(1, 2));
function* g() { yield arguments.length; yield arguments[0]; }
print([...g(4, 5)].join());
async function af() { return arguments.length; }
af(1, 2, 3).then(function (v) { print('async', v); });
function many() { var n = 0; for (var i = 0; i < 2000; i++) n += (function () { return arguments.length; })(i, i); return n; }
print(many());
