// Calls of functions whose body only computes one value from parameters, constants and this's
// properties, by every call form (plain, method, call, apply, bound, Reflect.apply), each case
// run a few times so the property caches are warm, then with the operands or the receiver changed
// under them: getters, prototype properties, strings, doubles, -0, overflow, missing arguments,
// primitive and absent receivers, valueOf operands, array-like and holey apply lists,
// non-callable targets.
var out = [];
function show(v) { return v === 0 && 1 / v < 0 ? '-0' : typeof v === 'string' ? JSON.stringify(v) : String(v); }
function add(a, b) { return (this.base + a + b) | 0; }
function sum(a, b) { return this.base + a + b; }
function mul(a, b) { return a * b; }
function div(a, b) { return a / b; }
function rem(a, b) { return a % b; }
function sub(a, b) { return a - b; }
function shifts(a, b) { return ((a << b) ^ (a >>> b)) & (a >> 1); }
function deep() { return this.inner.value * 2; }
function strictBase() { 'use strict'; return this.base + 1; }
function sloppyBase() { return this.base + 1; }
var base = 100;  // the global object's, for a sloppy body called without a receiver
var ctx = { base: 1 };
var bound = add.bind(ctx, 4);
var boundSum = sum.bind(ctx);
function run(label, f) {
  var r = [];
  for (var k = 0; k < 3; k++) r.push(show(f(k)));
  out.push(label + ' ' + r.join(','));
}
run('plain mul', function (k) { return mul(k + 2, 3); });
run('method add', function (k) { ctx.add = add; return ctx.add(k, 1); });
run('call add', function (k) { return add.call(ctx, k, 1); });
run('apply add', function (k) { return add.apply(ctx, [k, 2]); });
run('bound add', function (k) { return bound(k); });
run('Reflect.apply add', function (k) { return Reflect.apply(add, ctx, [k, 3]); });
run('Reflect.apply primitive this', function (k) { return Reflect.apply(sloppyBase, 'str', []); });
run('bound sum, extra arguments', function (k) { return boundSum(k, 1, 99); });
run('missing argument', function (k) { return sum.call(ctx, k); });
run('no arguments', function () { return mul(); });
run('doubles', function (k) { return sum.call({ base: 0.5 }, k, 0.25); });
run('heap double', function (k) { return mul(1e300, 1e10 * (k + 1)); });
run('beyond safe integers', function (k) { return mul(9007199254740991, k + 2); });
run('negative zero', function (k) { return mul(-k, 0); });
run('remainder -0', function (k) { return rem(-4 - k, 2); });
run('inexact division', function (k) { return div(7 + k, 2); });
run('division by zero', function (k) { return div(k - 1, 0); });
run('shifts', function (k) { return shifts(-5 - k, 33 + k); });
run('subtraction of doubles', function (k) { return sub(0.1 * k, 0.3); });
run('string operands', function (k) { return sum.call({ base: 'b' }, k, 'x'); });
run('strings to mul', function (k) { return mul('3', k); });
run('this.inner.value', function (k) { return deep.call({ inner: { value: k } }); });
run('inner missing', function (k) { return deep.call({ inner: {} }); });
run('prototype property', function (k) { return add.call(Object.create({ base: 10 + k }), 1, 1); });
run('absent property', function (k) { return sum.call({}, k, 1); });
run('sloppy without receiver', function (k) { return sloppyBase(); });
run('sloppy call of undefined', function (k) { return sloppyBase.call(undefined); });
run('strict call of undefined', function (k) {
  try { return strictBase.call(undefined); } catch (e) { return e.constructor.name; }
});
Number.prototype.base = 7;
run('strict primitive receiver', function (k) { return strictBase.call(k); });
run('sloppy primitive receiver', function (k) { return sloppyBase.call(k); });
run('array receiver', function (k) { var a = [k]; a.base = 5; return strictBase.call(a); });
run('arguments receiver', function (k) { return (function () { return sum.call(arguments, 1, 2); })(k); });
var arrowThis = { base: 3, f: function () { var g = (a) => this.base + a; return g(1); } };
run('arrow this', function (k) { return arrowThis.f(); });
// A getter put in place of a warm data property runs, once per call.
var gets = 0;
var changing = { base: 1 };
for (var w = 0; w < 3; w++) add.call(changing, 1, 1);
Object.defineProperty(changing, 'base', { get: function () { gets++; return 50; } });
run('getter replaces data', function (k) { return add.call(changing, k, 0) + ':' + gets; });
run('getter on bound this', function (k) {
  var o = { get base() { gets++; return 2; } };
  return add.bind(o, 1)(k) + ':' + gets;
});
// Shape changes between calls: the cache must not answer for the old shape.
var shaped = { base: 1 };
run('shape change', function (k) {
  if (k === 1) { delete shaped.base; shaped.other = 1; shaped.base = 20; }
  if (k === 2) Object.defineProperty(shaped, 'base', { value: 30, writable: false });
  return add.apply(shaped, [0, 0]);
});
// valueOf of an operand runs (in order) and counts.
var order = [];
function tracked(name, v) { return { valueOf: function () { order.push(name); return v; } }; }
run('valueOf operands', function (k) { return add.call(ctx, tracked('a' + k, k), tracked('b' + k, 1)); });
out.push('valueOf order ' + order.join(','));
// apply's list forms.
run('apply array-like', function (k) { return add.apply(ctx, { length: 2, 0: k, 1: 5 }); });
run('apply holes', function (k) { return sum.apply(ctx, [, k]); });
run('apply length getter', function (k) {
  var list = [k, 1];
  return sum.apply(ctx, Object.defineProperty({ 0: k, 1: 1 }, 'length', { get: function () { order.push('len'); return 2; } }));
});
run('apply element getter', function (k) {
  var list = [0, 0];
  Object.defineProperty(list, 1, { get: function () { return 40 + k; } });
  return add.apply(ctx, list);
});
run('apply null', function (k) { return sum.apply(ctx, null); });
run('apply primitive', function (k) {
  try { return sum.apply(ctx, k); } catch (e) { return e.constructor.name; }
});
// Non-callable targets keep their errors.
run('call of a non-function', function (k) {
  try { return Function.prototype.call.call({}, ctx, k); } catch (e) { return e.constructor.name; }
});
run('apply of a non-function', function (k) {
  try { return Function.prototype.apply.call(k, ctx, [k]); } catch (e) { return e.constructor.name; }
});
// new on a bound expression body: the body's primitive answer gives way to the new object.
function Point(a, b) { return a + b; }
var BoundPoint = Point.bind(null, 1);
run('new bound', function (k) { var p = new BoundPoint(k); return typeof p + ' ' + (p instanceof Point); });
run('new plain', function (k) { return typeof new Point(k, 1); });
// A redefined function object keeps its own answer.
var swap = { base: 5 };
run('function reassigned', function (k) {
  if (k === 2) add = function (a, b) { return 'new ' + (a + b); };
  return add.call(swap, k, 1);
});
print(out.join('\n'));
