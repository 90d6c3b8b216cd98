// Array callback loops whose callback runs as a frame of the calling interpreter loop: every
// method, forwards and backwards, with holes that the chain fills (getters, a proxy), arrays that
// the callback grows, shrinks, punches holes into or refills, throws at each position caught at
// every level, a loop abandoned and entered again thousands of times, callbacks that capture
// their own parameters and block bindings, a fresh wrapper per call for a sloppy primitive this,
// generators stepped and made inside callbacks, loops inside generator bodies across yields,
// re-entry of the same loop from its own callback, and deep recursion through each method.
function show(v) { return Array.isArray(v) ? '[' + v.map(show).join() + ']' : String(v); }
var methods = ['forEach', 'map', 'filter', 'some', 'every', 'find', 'findIndex', 'findLast', 'findLastIndex', 'reduce', 'reduceRight'];
function run(name, arr, f) {
  var log = '';
  var r;
  try {
    r = name === 'reduce' || name === 'reduceRight'
      ? arr[name](function (acc, v, i, o) { log += ' ' + i + ':' + v; return f(v, i, o, acc); }, 'init')
      : arr[name](function (v, i, o) { log += ' ' + i + ':' + v; return f(v, i, o); });
  } catch (e) {
    r = 'threw ' + (e && e.message !== undefined ? e.message : e);
  }
  return name + ' ' + show(r) + ' {' + log + ' }';
}
// Each method on a plain, a holey and an empty array.
methods.forEach(function (m) {
  print(run(m, [1, 2, 3, 4], function (v, i) { return v % 2 === 0 ? v * 10 : 0; }));
  print(run(m, [1, , 3, , 5], function (v, i) { return v === undefined || v > 3; }));
  print(run(m, [], function () { return true; }));
});
// Holes the prototype chain fills, with a getter that counts (printed once it is gone: no array
// may be written at index 1 meanwhile).
var getterCalls = 0, filled = '';
Object.defineProperty(Array.prototype, 1, { get: function () { getterCalls++; return 'proto'; }, configurable: true });
for (var mi = 0; mi < methods.length; mi++) filled += run(methods[mi], [0, , 2], function (v) { return v === 'proto'; }) + '\n';
delete Array.prototype[1];
print(filled + getterCalls);
// A proxy on the chain sees has before get for hole-skipping methods, get alone for find.
var trapLog = [];
var holey = [10, , 30];
Object.setPrototypeOf(holey, new Proxy(Array.prototype, {
  has: function (t, k) { trapLog.push('has ' + String(k)); return k === '1' || Reflect.has(t, k); },
  get: function (t, k, r) { if (k === '1') { trapLog.push('get 1'); return 20; } return Reflect.get(t, k, r); }
}));
['forEach', 'some', 'find', 'findLast', 'reduce'].forEach(function (m) {
  trapLog = [];
  print(run(m, holey, function (v) { return false; }), trapLog.join('|'));
});
// Mutation while the loop runs: length read once, elements read when visited.
methods.forEach(function (m) {
  print(run(m, [1, 2, 3, 4, 5], function (v, i, o) { if (i === 1) o.push(99); return false; }));
  print(run(m, [1, 2, 3, 4, 5], function (v, i, o) { if (i === 1) o.length = 3; return false; }));
  print(run(m, [1, 2, 3, 4, 5], function (v, i, o) { if (i === 1) { delete o[3]; o[2] = 'x'; } return false; }));
  print(run(m, [1, 2, 3, 4, 5], function (v, i, o) { if (i === 3) { o[1] = 'back'; delete o[0]; } return false; }));
});
var shrinking = [1, 2, 3, 4, 5, 6];
print(shrinking.map(function (v, i, o) { o.pop(); return v; }).length, shrinking.length);
var refilled = [1, 2, 3];
print(show(refilled.filter(function (v, i, o) { o[i + 1] = v * 100; return true; })));
// A throw at each position, caught inside the callback, by the caller, and two levels up.
[0, 2, 4].forEach(function (at) {
  methods.forEach(function (m) {
    print(run(m, [0, 1, 2, 3, 4], function (v, i) { if (i === at) throw new Error('at ' + i); return false; }));
  });
});
print(show([1, 2, 3].map(function (v) { try { throw v; } catch (e) { return e * 2; } finally { v = 0; } })));
print(show([1, 2, 3].map(function (v) { try { return v; } finally { v = 0; } })));
function outer() {
  try { return [1, 2, 3].map(function (v) { if (v === 2) throw 'inner ' + v; return v; }); }
  finally { print('outer finally'); }
}
try { outer(); } catch (e) { print('caught', e); }
// Abandoned thousands of times (nothing left behind), then a normal loop.
var thrown = 0;
for (var n = 0; n < 20000; n++) {
  try { [n, n + 1].forEach(function (v) { if (v === n + 1) throw v; }); } catch (e) { thrown += e - n; }
}
print(thrown, [1, 2, 3].reduce(function (a, b) { return a + b; }));
// Closures over each call's parameters and block bindings, and over loop bindings inside.
var fs = [1, 2, 3].map(function (v) { return function () { return v; }; });
var gs = [1, 2, 3].map(function (v) { { let w = v * 10; return () => w; } });
var hs = [1, 2].map(function (v) { var out = []; for (let j = 0; j < 2; j++) out.push(() => v + j); return out; });
print(fs.map(function (f) { return f(); }).join(), gs.map(function (g) { return g(); }).join(), hs.map(function (h) { return h[0]() + '/' + h[1](); }).join());
// This: a fresh wrapper each call for a sloppy primitive this, the same object otherwise.
var wrappers = [1, 2, 3].map(function () { return this; }, 'str');
print(typeof wrappers[0], wrappers[0] === wrappers[1], String(wrappers[2]));
var thisObj = { k: 1 };
print([1, 2].every(function () { return this === thisObj; }, thisObj), [1].map(function () { 'use strict'; return this; })[0]);
print([1, 2].reduce(function () { 'use strict'; return typeof this; }, 0), [1, 2].reduce(function () { return this === globalThis; }, 0));
var arrowThis = { f: function () { return [1, 2].map(() => this.name); }, name: 'arrow' };
print(arrowThis.f().join());
// Generators: made and stepped inside callbacks, loops inside generator bodies across yields.
function* counter() { var i = 0; while (true) yield i++; }
var gen = counter();
print([5, 6, 7].map(function (v) { return v + gen.next().value; }).join());
function* walker(arr) { var out = []; for (var i = 0; i < arr.length; i++) { out.push(arr.map(function (v) { return v + i; }).join('')); yield out.length; } return out.join('|'); }
var w = walker([1, 2]);
var steps = [];
for (var s = w.next(); !s.done; s = w.next()) steps.push(s.value);
print(steps.join(), s.value);
print([1, 2].map(function (v) { var g = (function* () { yield v; yield v * 2; })(); return [...g].join('+'); }).join());
print([1, 2].map(function* (v) { yield v; })[1].next().value);
// Re-entry: the same loop and the same callback from inside the callback.
var depthLog = [];
function reenter(v, i, o) { depthLog.push(v); if (v < 3) o.forEach(function (x) { if (x === v) reenter(v + 1, i, o); }); return v; }
[1, 2, 3].forEach(reenter);
print(depthLog.join());
var same = [3, 2, 1], sameDepth = 0;
function sameCb(v) { sameDepth++; var r = sameDepth < 4 ? same.map(sameCb).length + v : v; sameDepth--; return r; }
print(show(same.map(sameCb)));
// Deep recursion through each method ends in RangeError, and the engine goes on after it.
['forEach', 'map', 'filter', 'some', 'every', 'find', 'findIndex', 'reduce', 'reduceRight'].forEach(function (m) {
  function down(x) {
    var args = m === 'reduce' || m === 'reduceRight' ? [function (a, v) { down(v); }, 0] : [function (v) { down(v); }];
    return [x][m].apply([x], args);
  }
  try { down(1); print(m, 'no error'); } catch (e) { print(m, e.constructor.name, e.message); }
});
print([1, 2, 3].map(function (v) { return v * 2; }).join());
// Callbacks that are not frames of the loop mixed with ones that are, on the same array.
var mixed = [1, 2, 3];
print(mixed.map(Math.abs).join(), mixed.map(function (v) { return v; }.bind(null)).join(), mixed.map(async function (v) { return v; }).length,
      mixed.map((v, w = 1) => v + w).join(), mixed.map(function () { return arguments.length; }).join());
// Species: a subclass, a changed constructor, and a frozen-prototype array keep their results.
class Sub extends Array {}
var sub = Sub.from([1, 2, 3]);
print(sub.map(function (v) { return v; }) instanceof Sub, sub.filter(function () { return true; }).constructor.name);
var ctorChanged = [1, 2];
ctorChanged.constructor = { [Symbol.species]: function (n) { return { length: 0, made: n }; } };
print(ctorChanged.map(function (v) { return v; }).made);
// reduce without an initial value: first element taken, a hole at the start, all holes.
print([, 2, 3].reduce(function (a, b) { return a + b; }), [1, 2, ,].reduceRight(function (a, b) { return a + '' + b; }));
try { [, ,].reduce(function (a, b) { return a + b; }); } catch (e) { print(e.constructor.name); }
print([5].reduce(function () { return 'never'; }), [].reduce(function () { return 'never'; }, 'init'));
// Results of every type stored by map, kept by filter in order.
var kinds = [0, -0, NaN, '', null, undefined, {}, [], Symbol.iterator, 1n];
print(kinds.map(function (v) { return typeof v; }).join(), kinds.filter(function (v) { return v; }).length);
print(Object.is(kinds.map(function (v) { return v; })[1], -0), kinds.findIndex(function (v) { return v !== v; }));
