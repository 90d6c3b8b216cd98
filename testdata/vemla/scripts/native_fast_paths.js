// Built-ins calling script and script calling built-ins in loops: Reflect's cached reads and
// writes, toString tags, instanceof handlers, getters and valueOf entered from native code
// (nested, throwing, re-entered), each checked against a property that changes under the loop.
var log = [];
function show(label, v) { log.push(label + '=' + String(v)); }

// Reflect.get / set / has over ordinary objects whose properties change kind under the loop.
var o = { x: 1, y: 2 };
var proto = { inherited: 'p' };
var child = Object.create(proto);
child.own = 1;
for (var i = 0; i < 6; i++) {
  if (i === 2) Object.defineProperty(o, 'x', { writable: false });
  if (i === 3) Object.defineProperty(o, 'y', { get: function () { return 'getter'; }, set: function (v) { show('setter', v); }, configurable: true });
  if (i === 4) Object.freeze(o);
  if (i === 5) Object.setPrototypeOf(proto, new Proxy({ trapped: 1 }, { has: function (t, k) { show('has trap', String(k)); return k === 'zz'; } }));
  show('set x ' + i, Reflect.set(o, 'x', i * 10));
  show('set y ' + i, Reflect.set(o, 'y', i * 10));
  show('get x ' + i, Reflect.get(o, 'x'));
  show('get y ' + i, Reflect.get(o, 'y'));
  show('has y ' + i, Reflect.has(o, 'y'));
  show('has own ' + i, Reflect.has(child, 'own'));
  show('has inherited ' + i, Reflect.has(child, 'inherited'));
  show('has zz ' + i, Reflect.has(child, 'zz'));
  show('get inherited ' + i, Reflect.get(child, 'inherited'));
  show('get absent ' + i, Reflect.get(child, 'absent'));
}
// A receiver other than the target: the write lands on the receiver.
var target = { v: 1 }, receiver = { v: 2 };
show('set receiver', Reflect.set(target, 'v', 3, receiver));
show('target v', target.v);
show('receiver v', receiver.v);
show('get receiver', Reflect.get({ get g() { return this.tag; } }, 'g', { tag: 'r' }));
// Functions and errors read through their backing objects.
function named(a, b) {}
named.extra = 5;
show('fn name', Reflect.get(named, 'name'));
show('fn length', Reflect.get(named, 'length'));
show('fn extra', Reflect.get(named, 'extra'));
var err = new TypeError('boom');
show('err message', Reflect.get(err, 'message'));
err.message = 'changed';
show('err message 2', Reflect.get(err, 'message'));
show('math max name', Reflect.get(Math.max, 'name'));

// Object.prototype.toString with tags added, replaced by getters and removed while looping.
var ts = Object.prototype.toString;
function Tagged() {}
var t = new Tagged();
for (var j = 0; j < 5; j++) {
  if (j === 1) Tagged.prototype[Symbol.toStringTag] = 'First';
  if (j === 2) Object.defineProperty(Tagged.prototype, Symbol.toStringTag, { get: function () { return 'Getter' + j; }, configurable: true });
  if (j === 3) delete Tagged.prototype[Symbol.toStringTag];
  if (j === 4) t[Symbol.toStringTag] = 7;
  show('tag ' + j, ts.call(t));
}
show('tag array', ts.call([]));
show('tag proxy', ts.call(new Proxy({}, {})));

// instanceof with the intrinsic handler, own handlers, bound targets and a replaced prototype.
function A() {}
function B() {}
B.prototype = Object.create(A.prototype);
var b = new B();
var Even = {};
Object.defineProperty(Even, Symbol.hasInstance, { value: function (v) { return v % 2 === 0; } });
for (var k = 0; k < 4; k++) {
  if (k === 2) B.prototype = {};
  show('b instanceof A ' + k, b instanceof A);
  show('b instanceof B ' + k, b instanceof B);
  show('even ' + k, k instanceof Even);
  show('bound ' + k, b instanceof A.bind(null));
  show('boolean ' + k, Object(k === 1) instanceof Boolean);
}
var Max = Math.max;
Object.defineProperty(A, Symbol.hasInstance, { value: Function.prototype[Symbol.hasInstance] });
show('explicit intrinsic', b instanceof A);
Object.defineProperty(B, Symbol.hasInstance, { value: Max });
show('other built-in handler', 1 instanceof B);

// Getters, setters and valueOf entered from native code: nested, throwing and re-entered.
var depth = 0, deepest = 0;
var nest = {};
Object.defineProperty(nest, 'v', { get: function () {
  depth++;
  if (depth > deepest) deepest = depth;
  var r = depth < 5 ? nest.v + 1 : 0;
  depth--;
  return r;
} });
show('nested getters', nest.v + ',' + deepest);
var calls = 0;
var thrower = { valueOf: function () { calls++; if (calls % 3 === 0) throw new RangeError('third ' + calls); return calls; } };
var sum = 0, caught = [];
for (var m = 0; m < 9; m++) {
  try { sum += thrower * 1; } catch (e) { caught.push(e.name + ':' + e.message); }
}
show('valueOf sum', sum);
show('valueOf caught', caught.join('|'));
var args = { get a() { return Array.prototype.slice.call(arguments).length; } };
show('getter arguments', args.a);
var strictThis = { get s() { 'use strict'; return typeof this; } };
show('strict getter this', Reflect.get(strictThis, 's', 5));
var sloppyThis = { get s() { return typeof this; } };
show('sloppy getter this', Reflect.get(sloppyThis, 's', 5));
var sorted = [5, 1, 4, 2, 3].sort(function (x, y) { return Reflect.get({ d: x - y }, 'd'); });
show('sort via Reflect', sorted.join(''));
function Deep(n) { return n === 0 ? 0 : 1 + [n - 1].map(Deep)[0]; }
show('map recursion', Deep(200));
function overflow() { return [0].map(overflow); }
try { overflow(); } catch (e) { show('overflow', e.name); }
show('after overflow', [1, 2, 3].map(function (x) { return x * 2; }).join());

// apply and Reflect.apply: short arrays (holes, accessor elements), long ones and array-likes.
function list() { return Array.prototype.slice.call(arguments).map(String).join(',') + '/' + arguments.length; }
var holes = [1, , 3];
var withGetter = [1, 2];
Object.defineProperty(withGetter, 1, { get: function () { return 'got'; } });
var nine = [1, 2, 3, 4, 5, 6, 7, 8, 9];
var likeObject = { length: 3, 0: 'a', get 1() { return 'b'; } };
var cases = [[], [1], holes, withGetter, nine, likeObject, 'str'];
for (var c = 0; c < cases.length; c++) {
  try { show('apply ' + c, list.apply(null, cases[c])); } catch (e) { show('apply ' + c, e.name); }
  try { show('Reflect.apply ' + c, Reflect.apply(list, null, cases[c])); } catch (e) { show('Reflect.apply ' + c, e.name); }
}
show('apply this', function () { return this.k; }.apply({ k: 'kk' }, [1]));
show('apply built-in', Math.max.apply(null, [3, 9, 2]));
show('Reflect.apply built-in', Reflect.apply(String.prototype.slice, 'abcdef', [1, 3]));
var growing = [1, 2, 3];
show('apply callee sees copy', function (a, b, c) { growing.length = 0; return a + b + c; }.apply(null, growing));
print(log.join('\n'));
