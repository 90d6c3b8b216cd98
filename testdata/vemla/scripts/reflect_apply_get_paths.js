// Reflect.apply laid out as its target's own call and Reflect.get answered by the key's lookup
// cache, beside the calls and reads those paths must leave to the generic steps: targets of
// every kind (script, strict, arrow, built-in, bound, class; this engine's Reflect.apply refuses
// proxies, so none is here), lists of every kind (dense, holey, with accessors, arguments
// objects, array-likes, primitives, missing), receivers given or not, getters, proxies and
// absent keys along the chain, and throws and recursion.
function attempt(label, f) {
  try { print(label, String(f())); } catch (e) { print(label, e.name); }
}
function show() { return typeof this + ':' + Array.prototype.join.call(arguments, ','); }
function strictShow() { 'use strict'; return String(this) + ':' + arguments.length; }
var ctx = { tag: 'ctx', toString: function () { return 'ctx'; } };
attempt('script', function () { return Reflect.apply(show, ctx, [1, 2, 3]); });
attempt('strict primitive this', function () { return Reflect.apply(strictShow, 5, ['a']); });
attempt('sloppy primitive this', function () { return Reflect.apply(show, 'str', []); });
attempt('arrow', function () { return Reflect.apply((a, b) => a + b, null, [2, 3]); });
attempt('builtin', function () { return Reflect.apply(Math.max, null, [1, 9, 4]); });
attempt('builtin receiver', function () { return Reflect.apply(Date.prototype.getTime, new Date(42), []); });
attempt('string method', function () { return Reflect.apply(String.prototype.slice, 'abcdef', [1, 3]); });
attempt('bound', function () { return Reflect.apply(show.bind(ctx, 'b'), null, ['c']); });
attempt('class', function () { return Reflect.apply(class {}, null, []); });
attempt('not callable', function () { return Reflect.apply({}, null, []); });
attempt('holey', function () { return Reflect.apply(show, null, [1, , 3]); });
var accessorList = [1, 2]; Object.defineProperty(accessorList, 0, { get: function () { return 'got'; } });
attempt('accessor list', function () { return Reflect.apply(show, null, accessorList); });
attempt('arguments list', function () { return (function () { return Reflect.apply(show, null, arguments); })('x', 'y'); });
attempt('array-like', function () { return Reflect.apply(show, null, { length: 2, 0: 'p', 1: 'q' }); });
attempt('string list', function () { return Reflect.apply(show, null, 'ab'); });
attempt('missing list', function () { return Reflect.apply(show, null); });
attempt('null list', function () { return Reflect.apply(show, null, null); });
attempt('extra args', function () { return Reflect.apply(show, null, [1], 'ignored'); });
attempt('throwing target', function () { return Reflect.apply(function () { throw new RangeError('r'); }, null, []); });
function deep(n) { return n === 0 ? 'bottom' : Reflect.apply(deep, null, [n - 1]); }
attempt('deep', function () { return deep(1000); });
function forever(n) { return Reflect.apply(forever, null, [n + 1]); }
attempt('forever', function () { return forever(0); });
attempt('after', function () { return Reflect.apply(show, ctx, ['still']); });
var detached = Reflect.apply;
attempt('detached', function () { return detached(show, ctx, ['d']) + ' ' + detached(strictShow, 7, [1, 2]); });
var total = 0;
for (var k = 0; k < 50; k++) total += Reflect.apply(function (a, b) { return this.n + a + b; }, { n: k }, [k, 1]) + 1;
print('loop', total);
var replaced = Reflect.apply;
Reflect.apply = function () { return 'replaced'; };
attempt('replaced', function () { return Reflect.apply(show, null, []); });
Reflect.apply = replaced;

var o = { x: 1, y: 2 };
var proto = { inherited: 'p' };
Object.defineProperty(proto, 'getter', { get: function () { return 'getter this ' + (this === o2 ? 'o2' : this === receiver ? 'receiver' : '?'); } });
var o2 = Object.create(proto); o2.own = 'own';
var receiver = {};
var sum = 0;
for (var i = 0; i < 5; i++) { Reflect.set(o, 'x', i); sum += Reflect.get(o, 'x') + Reflect.get(o, 'y'); }
print('get loop', sum);
print('get forms', Reflect.get(o2, 'own'), Reflect.get(o2, 'inherited'), Reflect.get(o2, 'getter'), Reflect.get(o2, 'getter', receiver),
      Reflect.get(o2, 'absent'), Reflect.get(o2, 'own', receiver), Reflect.get([5, 6], 1), Reflect.get([5, 6], 'length'));
o2.inherited = 'shadowed';
delete o2.own;
print('after changes', Reflect.get(o2, 'inherited'), Reflect.get(o2, 'own'));
var sym = Symbol('k'); o[sym] = 'symbol value';
print('keys', Reflect.get(o, sym), Reflect.get(o, 1.5), Reflect.get({ '1.5': 'num' }, 1.5), Reflect.get(o, { toString: function () { return 'y'; } }));
var onProxy = Object.create(new Proxy({}, { get: function (t, k, r) { return 'trap ' + String(k) + ' ' + (r === onProxy); } }));
print('proxy chain', Reflect.get(onProxy, 'z'));
attempt('primitive target', function () { return Reflect.get('str', 'length'); });
