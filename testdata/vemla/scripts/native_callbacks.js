// Script functions called by built-ins once per element (forEach, map, filter, some, every,
// reduce, reduceRight, find*, sort with a comparator): this by the callback's mode, exactly its
// parameters, closures and block scopes of its own, throws that stop the walk, callbacks that
// re-enter the same built-in or the same callback, collections under a long walk, arrays
// changed by their own callbacks, comparators answering doubles, NaN, strings and objects, and
// callbacks that are not plain functions (bound, built-in, arrow, generator, class, with
// defaults or `arguments`).
var log = [];
function show(v) { return typeof v === 'object' && v !== null ? (Array.isArray(v) ? '[' + v.join() + ']' : 'obj') : String(v); }
var a = [5, 3, 9, 1, 7, 2];
// This: sloppy wraps primitives and sees the global object for undefined; strict keeps them.
print([1, 2].map(function () { return typeof this; }, 5).join(), [1].map(function () { return this === globalThis; })[0],
      [1].map(function () { 'use strict'; return this; }, 'k')[0], [1].map(function () { 'use strict'; return this; })[0],
      [1].map(() => this === globalThis, 7)[0], [1].some(function (v) { return this.k === 1; }, { k: 1 }));
// Exactly the declared parameters; fewer and more than given.
print(a.map(function (v, i, o, extra) { return v + i + (o === a) + String(extra); }).join());
print(a.map(function (v) { return arguments.length; }).join(), a.map((v, i) => i).join());
// Closures, block scopes, try/catch inside the callback.
var k = 10;
print(a.map(function (v) { let y = v + k; { let z = y * 2; return z; } }).join());
print(a.map(function (v) { try { if (v > 5) throw v; return v; } catch (e) { return -e; } }).join());
print(a.filter(function (v) { var fs = []; for (let i = 0; i < 2; i++) fs.push(() => i + v); return fs[1]() % 2; }).join());
// A throw stops the walk with its error, and the same callback works again at once.
var seen = 0;
function thrower(v) { seen++; if (v === 9) throw new RangeError('at ' + v); return v; }
try { a.forEach(thrower); } catch (e) { print(e.name, e.message, seen); }
print(a.slice(0, 2).map(thrower).join(), seen);
// Re-entering the same built-in and the same callback.
function deep(v) { return v <= 0 ? 0 : [v - 1].map(deep)[0] + 1; }
print([30, 5].map(deep).join());
var nested = a.map(function (v) { return a.filter(function (w) { return w < v; }).length; });
print(nested.join());
try { (function r() { [1].forEach(r); })(); } catch (e) { print(e.constructor.name, e.message); }
// Many calls with allocation in every one (collections under the walk).
var big = [];
for (var i = 0; i < 20000; i++) big.push(i);
var objs = big.map(function (v) { return { v: v, s: 'x' + v }; });
print(objs.length, objs[19999].s, objs.filter(function (o) { return o.v % 1000 === 0; }).map(function (o) { return o.s; }).join());
print(big.reduce(function (acc, v) { return acc + [v].length; }, 0), big.reduceRight(function (acc, v) { return acc + v % 3; }, 0));
// Arrays changed by their own callbacks.
var grow = [1, 2, 3];
print(grow.map(function (v, i, o) { if (i === 0) o.push(4); return v * 10; }).join(), grow.length);
var shrink = [1, 2, 3, 4];
print(shrink.filter(function (v, i, o) { if (i === 0) o.length = 2; return true; }).join());
var holes = [1, , 3, , 5];
print(holes.map(function (v) { return v * 2; }).length, holes.filter(function () { return true; }).join(), holes.findIndex(function (v) { return v === undefined; }));
// Sort comparators: doubles, NaN, strings, objects with valueOf, inconsistent answers, a throw.
var nums = [5, 1, 4, 2, 3, 2.5, -1, 0];
print(nums.slice().sort(function (p, q) { return (p - q) / 10; }).join());
print(nums.slice().sort(function (p, q) { return NaN; }).join());
print(nums.slice().sort(function (p, q) { return String(q - p); }).join());
print(nums.slice().sort(function (p, q) { return { valueOf: function () { return p - q; } }; }).join());
print([3, 1, 2].sort(function (p, q) { return +(p > q) - +(p < q); }).join(), [3, 1, 2, undefined, , 0].sort(function (p, q) { return q - p; }).join());
var before = [3, 2, 1];
try { before.sort(function (p, q) { if (p === 1 || q === 1) throw 'stop'; return p - q; }); } catch (e) { print(e, before.join()); }
var mutating = [4, 3, 2, 1];
print(mutating.sort(function (p, q) { mutating[0] = 99; return p - q; }).join());
var count = 0, longer = big.slice(0, 3000).reverse();
longer.sort(function (p, q) { count++; return p - q; });
print(longer[0], longer[2999], count >= 2999);
// Callbacks that are not plain functions.
function add(x, y) { return this.base + x + y; }
print([1, 2].map(add.bind({ base: 100 }, 5)).join(), ['1', '2', '3'].map(Number).join(), ['a', 'b'].map(String.prototype.toUpperCase.call, String.prototype.toUpperCase).join());
print([1, 2].map(function (v, w = 7) { return v + w; }).join(), [1, 2].map(function (...r) { return r.length; }).join());
print([1].map(function* () {})[0].toString());
try { [1].map(class {}); } catch (e) { print(e.constructor.name); }
print([1, 2, 3].every(function (v) { 'use strict'; return typeof this === 'number'; }, 3), [1, 2, 3].find(function (v) { return v > this.m; }, { m: 1 }));
print(['b', 'a', 'c'].sort(function (p, q) { return p < q ? -1 : p > q ? 1 : 0; }).join(), [2, 1].findLast(function (v) { return v > 0; }), [2, 1].findLastIndex(x => x > 5));
