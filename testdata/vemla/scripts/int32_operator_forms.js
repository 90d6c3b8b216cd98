// `(x OP y) | 0` over a table of operand pairs, at script scope into globals and inside a
// function into locals: Integers at and past the int32 and safe-integer bounds, doubles, -0, NaN,
// Infinity, strings, booleans, null, undefined, objects whose valueOf logs its call order,
// BigInts and Symbols (TypeError), and the stores of such a statement into an accessor global, a
// read-only global (sloppy: kept; strict: TypeError), a let binding, a global deleted and
// redefined while a loop writes it, and a deleted one (ReferenceError); operand reads of a
// let binding in its dead zone, of a with-object's property and of a var made by eval.
var out = [];
var log = [];
function obj(name, v) { return { valueOf: function () { log.push(name); return v; } }; }
var values = [
  0, 1, -1, 7, 2147483647, 2147483648, -2147483648, -2147483649, 4294967296, 4294967297,
  9007199254740991, -9007199254740991, 1e21, 0.5, -0.5, 2.75, -0, NaN, Infinity, -Infinity,
  '12', ' 3 ', 'x', '', true, false, null, undefined
];
function show(v) { return Object.is(v, -0) ? '-0' : String(v); }
var ops = [
  function (a, b) { return (a + b) | 0; },
  function (a, b) { return (a - b) | 0; },
  function (a, b) { return (a * b) | 0; },
  function (a, b) { return (a / b) | 0; },
  function (a, b) { return (a % b) | 0; },
  function (a, b) { return (a ** b) | 0; },
  function (a, b) { return (a << b) | 0; },
  function (a, b) { return (a >>> b) | 0; },
  function (a, b) { return (a & b) | 0; }
];
for (var o = 0; o < ops.length; o++) {
  var row = [];
  for (var x = 0; x < values.length; x += 3)
    for (var y = 1; y < values.length; y += 4) row.push(show(ops[o](values[x], values[y])));
  out.push(row.join(','));
}
// The same at script scope, through global var bindings.
var g = 0, h = 0, row2 = [];
for (var x = 0; x < values.length; x++) {
  g = values[x]; h = values[(x * 7) % values.length];
  var r = (g + h) | 0;
  var q = (g * h) | 0;
  row2.push(show(r), show(q));
}
out.push(row2.join(','));
// Conversion order and errors.
var t = (obj('a', 5) + obj('b', 6)) | 0;
out.push(t, log.join(''));
log = [];
t = (obj('c', '7') - obj('d', 1.5)) | 0;
out.push(t, log.join(''));
function attempt(f) { try { return show(f()); } catch (e) { return e.constructor.name; } }
out.push(attempt(function () { return (1n + 2n) | 0; }));
out.push(attempt(function () { return (1n + 2) | 0; }));
out.push(attempt(function () { return (Symbol() + 1) | 0; }));
out.push(attempt(function () { return ({ valueOf: function () { throw new RangeError('v'); } } * 2) | 0; }));
out.push(attempt(function () { return ('a' + {}) | 0; }));
// A hot global sum that leaves the int32 range, and one fed doubles.
var s = 0;
for (var i = 0; i < 3000; i++) s = (s + i * 1000003) | 0;
out.push(s);
var sd = 0;
for (var i = 0; i < 1000; i++) sd = (sd + i * 0.75) | 0;
out.push(sd);
// Stores of the statement into globals of every kind.
var backing = 0, sets = 0;
Object.defineProperty(globalThis, 'acc', { get: function () { return backing; }, set: function (v) { sets++; backing = v * 2; }, configurable: true });
for (var i = 0; i < 4; i++) acc = (acc + i) | 0;
out.push(backing, sets);
Object.defineProperty(globalThis, 'fixed', { value: 3, writable: false, configurable: true });
for (var i = 0; i < 3; i++) fixed = (fixed + 1) | 0;
out.push(fixed);
out.push(attempt(function () { 'use strict'; fixed = (fixed + 1) | 0; return fixed; }));
let lex = 1;
for (var i = 0; i < 5; i++) lex = (lex + lex) | 0;
out.push(lex);
globalThis.gone = 1;
for (var i = 0; i < 3; i++) {
  gone = (gone + 10) | 0;
  if (i === 1) { delete globalThis.gone; Object.defineProperty(globalThis, 'gone', { value: 100, writable: true, configurable: true }); }
}
out.push(typeof gone, gone);
delete globalThis.gone;
out.push(attempt(function () { return (gone + 1) | 0; }));
out.push(attempt(function () { 'use strict'; undeclared = (1 + 2) | 0; return undeclared; }));
out.push(attempt(function () { return (late + 1) | 0; }));
let late = 4;
out.push(attempt(function () { return (late + 1) | 0; }));
g = 1;
with ({ g: 5 }) out.push((g + g) | 0);
out.push((g + g) | 0);
eval('var fromEval = 9;');
out.push((fromEval + g) | 0);
print(out.join('\n'));
