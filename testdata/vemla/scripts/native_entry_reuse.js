// Script functions entered from native code many times in a row (callbacks of Array, typed
// array, Map, Set and promise methods; valueOf and toString called by operators; getters read by
// built-ins): every entry after a throw from inside a loop, a try/finally or a nested call must
// start clean, see its own this and arguments, and deep re-entry must end in RangeError.
function show(v) { return typeof v === 'object' && v !== null ? (Array.isArray(v) ? '[' + v.join() + ']' : 'obj') : String(v); }
// A callback that throws out of a for-of, a finally and a nested call, then runs again at once.
var it = [10, 20, 30];
function leaving(v) {
  if (v === 1) { for (var x of it) { if (x === 20) throw 'of ' + x; } }
  if (v === 2) { try { throw 'try'; } finally { it.length; } }
  if (v === 3) { (function inner() { [v].forEach(function () { throw 'inner'; }); })(); }
  if (v === 4) { for (var k in { a: 1, b: 2 }) { if (k === 'b') throw 'in ' + k; } }
  return v * 2;
}
var outcomes = [];
for (var n = 0; n < 6; n++) {
  try { outcomes.push([n, 5, 6].map(leaving).join('/')); } catch (e) { outcomes.push('!' + e); }
}
print(outcomes.join(' '));
// The same through sort comparators and reduce.
try { [3, 1, 2].sort(function (p, q) { for (var x of it) if (p === 1) throw 'cmp'; return p - q; }); } catch (e) { print(e); }
print([3, 1, 2].sort(function (p, q) { return p - q; }).join(), [1, 2, 3].reduce(function (s, v) { return s + leaving(v + 4); }, 0));
// Deep re-entry through callbacks and conversions ends in RangeError, and entries work after it.
function viaMap(n) { return [n].map(viaMap); }
function viaSort(n) { [2, 1].sort(function () { viaSort(n + 1); return 0; }); }
function viaTyped(n) { return new Int8Array([1]).map(function () { return viaTyped(n + 1); }); }
function viaForEach(n) { new Map([[1, 1]]).forEach(function () { viaForEach(n + 1); }); }
var loop = { valueOf: function () { return loop + 1; } };
var loopText = { toString: function () { return `${loopText}!`; } };
[function () { viaMap(0); }, function () { viaSort(0); }, function () { viaTyped(0); }, function () { viaForEach(0); },
 function () { return loop * 2; }, function () { return String(loopText); }].forEach(function (f, i) {
  try { f(); print(i, 'no error'); } catch (e) { print(i, e instanceof RangeError, e.message); }
});
print([1, 2, 3].map(function (v) { return v + 1; }).join());
// this and arguments of conversions: sloppy and strict, defaults, rest and arguments objects.
var sloppy = { v: 4, valueOf: function () { return this.v + arguments.length; } };
var strict = { v: 5, valueOf: function () { 'use strict'; return typeof this + this.v; } };
var withDefault = { valueOf: function (a = 3, ...r) { return a + r.length; } };
var arrow = { k: 9 };
arrow.valueOf = () => typeof this;
print(sloppy + 1, strict + '', withDefault * 2, arrow + '', `${{ toString() { return 'tpl'; } }}`);
// Conversion order, fallbacks and errors.
var order = [];
function tracked(name, v, t) { return { valueOf: function () { order.push(name + 'v'); return v; }, toString: function () { order.push(name + 's'); return t; } }; }
var L = tracked('L', 1, 'l'), R = tracked('R', 2, 'r');
print(L < R, L + R, `${L}${R}`, L == 1, String(R), order.join());
var objectValue = { valueOf: function () { return {}; }, toString: function () { return '7'; } };
print(objectValue * 2, objectValue + 1);
var neither = { valueOf: function () { return {}; }, toString: function () { return {}; } };
try { neither + 1; } catch (e) { print(e.constructor.name); }
var throwing = { valueOf: function () { for (var x of it) throw new Error('v' + x); } };
for (var t = 0; t < 3; t++) { try { throwing + 1; } catch (e) { print(e.message); } }
print(sloppy * 3, new Date(0) < { valueOf: function () { return 1; } });
class Klass { }
var classValue = { valueOf: Klass };
try { classValue + 1; } catch (e) { print(e.constructor.name); }
var boundValue = { valueOf: function () { return this.q; }.bind({ q: 11 }) };
var generatorValue = { valueOf: function* () { yield 1; }, toString: function () { return 'gen'; } };
print(boundValue + 1, generatorValue + '!');
// Many conversions with allocation in each (collections between entries).
var counter = { n: 0, valueOf: function () { this.n++; return [this.n, { n: this.n }].length; } };
var sum = 0;
for (var i = 0; i < 30000; i++) sum += counter * 1;
print(sum, counter.n);
// Getters read by built-ins and callbacks of Map, Set, typed arrays and promises.
var getterObj = {};
Object.defineProperty(getterObj, 'g', { enumerable: true, get: function () { return this === getterObj ? 'own' : 'other'; } });
print(JSON.stringify(getterObj), Object.assign({}, getterObj).g, Object.values(getterObj).join());
var m = new Map([['a', 1], ['b', 2]]);
var fromMap = [];
m.forEach(function (v, k, map) { fromMap.push(k + v + (map === m) + (this && this.tag)); }, { tag: 't' });
new Set([1, 2]).forEach(function (v) { fromMap.push(typeof this); });
print(fromMap.join());
var ta = new Float64Array([3, -1, 2, NaN, 0]);
print(ta.map(function (v, i) { return v * i; }).join(), Array.from(ta.slice().sort(function (p, q) { return q - p; })).join());
try { ta.map(function (v) { if (v < 0) { for (var x of it) throw 'ta'; } return v; }); } catch (e) { print(e, ta.filter(function (v) { return v > 0; }).join()); }
print(Array.from({ length: 3 }, function (v, i) { return i * this.f; }, { f: 4 }).join());
var chain = Promise.resolve(1);
for (var p = 0; p < 5; p++) chain = chain.then(function (v) { if (v === 3) { for (var x of it) throw v; } return v + 1; }).catch(function (e) { return 'caught ' + e; });
chain.then(function (v) { print('promise', v); });
Promise.all([1, 2].map(async function (v) { return v * 5; })).then(function (r) { print('async', r.join()); });
