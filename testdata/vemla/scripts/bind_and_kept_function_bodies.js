// Function.prototype.bind over targets that bind without rooting (name and length in the
// function's record) and those that must take the general path, and the Function constructor's
// kept bodies: texts that come back, kinds, prototypes from the new target, state per function.
function show(label, f) {
  print(label, typeof f, f.name, f.length, Object.getPrototypeOf(f) === Function.prototype);
}
function target3(a, b, c) { return [this === undefined ? 'u' : typeof this, a, b, c].join(); }
for (var i = 0; i < 3; i++) {
  var b = target3.bind({}, i);
  show('plain', b);
  print(b(7, 8), new b(1, 2) instanceof target3);
}
show('many args', target3.bind(null, 1, 2, 3, 4, 5, 6));
show('bound of bound', target3.bind(null, 1).bind(null, 2));
print(target3.bind(null, 1).bind(null, 2)(3));
show('builtin', Math.max.bind(null, 5));
print(Math.max.bind(null, 5)(1, 9));
show('arrow', ((x, y) => x).bind(null));
show('class', class K { constructor(a) {} }.bind(null));
var lengths = [300, Infinity, -Infinity, -1, 3.7, -1e300, NaN, '4', 255, 256];
for (var j = 0; j < lengths.length; j++) {
  var t = function (a, b) {};
  Object.defineProperty(t, 'length', { value: lengths[j] });
  print('length', String(lengths[j]), t.bind().length, t.bind(null, 1).length);
}
var names = [undefined, 5, 'x', '', Symbol('s')];
for (var j = 0; j < names.length; j++) {
  var t = function () {};
  Object.defineProperty(t, 'name', { value: names[j] });
  print('name', String(j), JSON.stringify(t.bind().name));
}
var noName = function () {};
delete noName.name;
print('deleted name', JSON.stringify(noName.bind().name), noName.bind().length);
var noLength = function (a) {};
delete noLength.length;
print('deleted length', noLength.bind().length);
var getterLength = function (a, b) {};
Object.defineProperty(getterLength, 'length', { get: function () { print('length getter'); return 9; } });
print('getter length', getterLength.bind(null, 1).length);
var ownProto = function () {};
var customProto = Object.create(Function.prototype);
Object.setPrototypeOf(ownProto, customProto);
print('own prototype', Object.getPrototypeOf(ownProto.bind()) === customProto);
Object.setPrototypeOf(ownProto, null);
print('null prototype', Object.getPrototypeOf(Function.prototype.bind.call(ownProto)) === null);
var frozen = Object.freeze(function frozenFn(a) {});
show('frozen', frozen.bind());
var extra = function extraProps(a) {};
extra.x = 1;
show('with backing object', extra.bind(null));
try { Function.prototype.bind.call({}); } catch (e) { print(e.name); }

// The Function constructor: a text that comes back makes a new function each time.
var made = [];
for (var i = 0; i < 6; i++) made.push(new Function('a', 'b', 'return a * b + ' + (i % 2)));
print(made[0] === made[2], made[0].prototype === made[2].prototype, made[0].toString() === made[4].toString());
print(made[1](3, 4), made[5](3, 4), made[4].name, made[4].length, made[5].toString());
made[2].tag = 'two';
print(made[4].tag, made[2].tag, Object.keys(made[4]).length);
var counters = [];
for (var i = 0; i < 4; i++) counters.push(Function('var c = 0; return function () { return ++c; };')());
counters[0](); counters[0]();
print(counters[0](), counters[1](), counters[3]());
for (var i = 0; i < 3; i++) print(Function('return this')() === globalThis, Function('"use strict"; return this')());
for (var i = 0; i < 3; i++) {
  try { new Function('', '}; x(); {'); } catch (e) { print(e.name); }
  try { new Function('a', 'return a +'); } catch (e) { print(e.name); }
}
function NT() {}
NT.prototype = { custom: true };
for (var i = 0; i < 3; i++) {
  var f = Reflect.construct(Function, ['return 2'], NT);
  print('new target', f.custom, f(), Function('return 2').custom);
}
class Sub extends Function {}
for (var i = 0; i < 3; i++) {
  var s = new Sub('x', 'return x + 1');
  print('subclass', s instanceof Sub, s(1), s.name);
}
var GeneratorFunction = Object.getPrototypeOf(function* () {}).constructor;
var AsyncFunction = Object.getPrototypeOf(async function () {}).constructor;
for (var i = 0; i < 3; i++) {
  var g = GeneratorFunction('yield 1; yield 2');
  var f = Function('yield', 'return yield');
  print('kinds', [...g()].join(), f(4), g.toString().slice(0, 19), typeof AsyncFunction('return 1')().then);
}
var calls = [];
var param = { toString: function () { calls.push('p'); return 'q'; } };
var body = { toString: function () { calls.push('b'); return 'return q * 2'; } };
for (var i = 0; i < 3; i++) print('objects', new Function(param, body)(5));
print(calls.join());
// Texts that come back with collections in between.
var total = 0;
for (var round = 0; round < 4; round++) {
  var junk = [];
  for (var k = 0; k < 50000; k++) junk.push({ k: k });
  for (var i = 0; i < 3; i++) total += new Function('n', 'return n + ' + i)(round);
}
print('after collections', total);
