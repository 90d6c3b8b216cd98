// f.call, f.apply and bound functions called from script, whose target's frame is entered in
// place: this as the callee sees it (strict and sloppy, primitives, undefined and null, arrow
// functions), arguments fewer and more than the parameters, apply's list forms (dense, holey,
// array-like, arguments objects, null, undefined), bodies that need more than the lean entry
// gives (arguments, closures, defaults), call of call, apply of bound, bind of call, throws, and
// recursion through call to the depth limit with the engine running on afterwards.
function attempt(label, f) {
  try { print(label, String(f())); } catch (e) { print(label, e.name); }
}
function sloppyThis() { return typeof this + ':' + (this === globalThis ? 'global' : String(this)); }
function strictThis() { 'use strict'; return typeof this + ':' + String(this); }
var values = [undefined, null, 1, 'text', true, { toString: function () { return 'obj'; } }];
values.forEach(function (v) {
  print('this', String(v), sloppyThis.call(v), strictThis.call(v), sloppyThis.apply(v, []), strictThis.apply(v),
        sloppyThis.bind(v)(), strictThis.bind(v)());
});
print('no args', sloppyThis.call(), strictThis.call(), strictThis.apply());
var arrow = () => typeof this;
print('arrow', arrow.call(1), arrow.apply('x', [1]), arrow.bind(2)());

function three(a, b, c) { return [a, b, c].map(String).join('|'); }
print('counts', three.call(null), three.call(null, 1), three.call(null, 1, 2, 3, 4), three.apply(null, [1, 2, 3, 4, 5]));
print('lists', three.apply(null, [1, , 3]), three.apply(null, { length: 2, 0: 'a', 1: 'b' }), three.apply(null, null),
      three.apply(null, undefined), three.apply(null, new Array(2)));
(function () { print('arguments list', three.apply(null, arguments)); })('x', 'y');
var holey = [1, 2, 3]; delete holey[1];
print('holey', three.apply(null, holey));
var withGetter = [1, 2]; Object.defineProperty(withGetter, 1, { get: function () { return 'got'; } });
print('getter element', three.apply(null, withGetter));
attempt('bad list', function () { return three.apply(null, 5); });

function usesArguments() { return arguments.length + ':' + Array.prototype.join.call(arguments); }
function withDefaults(a, b = a + 1) { return a + b; }
var counter = (function () { var n = 0; return function (step) { n += step; return n; }; })();
function rest(first, ...others) { return first + '/' + others.length; }
print('forms', usesArguments.call(null, 1, 2), usesArguments.apply(null, [3]), withDefaults.call(null, 1),
      counter.call(null, 2), counter.apply(null, [3]), counter.bind(null, 4)(), rest.call(null, 'a', 'b', 'c'));
print('call of call', Function.prototype.call.call(three, null, 'p', 'q'), three.call.apply(three, [null, 'r']));
var boundThree = three.bind(null, 'B');
print('apply bound', boundThree.apply({}, ['x', 'y']), boundThree.call({}, 'z'));
var callBound = Function.prototype.call.bind(three);
print('bind of call', callBound(null, 1, 2));
var chain = three.bind(null, 1).bind(null, 2);
print('chain', chain(3), chain.call(null, 4, 5), chain.apply(null, []));

function thrower(x) { throw new Error('from ' + x); }
attempt('throw call', function () { return thrower.call(null, 'call'); });
attempt('throw apply', function () { return thrower.apply(null, ['apply']); });
attempt('throw bound', function () { return thrower.bind(null, 'bound')(); });
function down(n) { return n === 0 ? 'bottom' : down.call(null, n - 1); }
print('deep', down(2000));
function forever(n) { return forever.apply(null, [n + 1]); }
attempt('forever', function () { return forever(0); });
var foreverBound = function (n) { return foreverBound(n + 1); }.bind(null);
attempt('forever bound', function () { return foreverBound(0); });
print('after', three.call(null, 'still', 'runs'), boundThree('ok'));

function Ctor(a) { this.a = a; }
var BoundCtor = Ctor.bind(null, 'bound-a');
print('construct', new BoundCtor().a, Ctor.call({}, 1), typeof Ctor.apply({}, [2]));
class K { m() { return 'method'; } }
attempt('class call', function () { return K.call({}); });
print('method call', K.prototype.m.call(null), K.prototype.m.apply(undefined));
function* gen(a) { yield a; }
print('generator call', gen.call(null, 'g').next().value, gen.apply(null, ['h']).next().value);
var sum = 0;
function addThis(a, b) { return this.base + a + b; }
var ctx = { base: 1 };
var args = [2, 3];
var bound = addThis.bind(ctx, 4);
for (var i = 0; i < 200; i++) sum += addThis.call(ctx, i, 1) + addThis.apply(ctx, args) + bound(i);
print('loop', sum);
