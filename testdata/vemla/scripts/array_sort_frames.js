// Array.prototype.sort with a script comparator run as a frame of the calling interpreter loop:
// results (never the comparator's call order, which differs between engines) for lengths around
// the insertion runs and merge widths, equal keys kept in order, undefined and holes at the end,
// comparators answering doubles, NaN, strings, objects with valueOf, BigInts and throwing,
// throws at a chosen call leaving the array untouched, comparators that change the array, holes
// the chain fills, thousands of abandoned sorts, re-entry, generators, and deep recursion.
function rand(seed) { var x = seed; return function () { x = (x * 1103515245 + 12345) & 0x7fffffff; return x; }; }
[0, 1, 2, 3, 15, 16, 17, 31, 32, 33, 64, 65, 100, 257, 1000].forEach(function (n) {
  var r = rand(n + 3), a = [];
  for (var i = 0; i < n; i++) a.push({ k: r() % 10, i: i });
  var s = a.slice().sort(function (p, q) { return p.k - q.k; });
  var stable = true;
  for (var j = 1; j < s.length; j++) if (s[j - 1].k === s[j].k && s[j - 1].i > s[j].i) stable = false;
  print(n, stable, s.map(function (o) { return o.k; }).join('').slice(0, 60));
});
print([3, undefined, 1, , 2, undefined].sort(function (p, q) { return q - p; }).join(), [, , 1].sort(function () { return 0; }).length);
print([5, 1, 4].sort(function (p, q) { return (p - q) / 7; }).join(), [5, 1, 4].sort(function () { return NaN; }).join());
print([5, 1, 4].sort(function (p, q) { return String(p - q); }).join(), [5, 1, 4].sort(function (p, q) { return { valueOf: function () { return q - p; } }; }).join());
try { [2, 1].sort(function () { return 1n; }); } catch (e) { print(e.constructor.name); }
// A throw at the k-th call leaves the array as it was, for each k.
[1, 5, 20, 60].forEach(function (k) {
  var arr = [9, 3, 7, 1, 8, 2, 6, 4, 5, 0, 19, 13, 17, 11, 18, 12, 16, 14, 15, 10, 29, 23];
  var before = arr.join(), calls = 0;
  try { arr.sort(function (p, q) { if (++calls === k) throw new Error('at ' + k); return p - q; }); } catch (e) { print(e.message, arr.join() === before); }
});
var valueOfThrows = [3, 1, 2];
try { valueOfThrows.sort(function () { return { valueOf: function () { throw 'valueOf'; } }; }); } catch (e) { print(e, valueOfThrows.join()); }
// The comparator changes the array: the sort orders what it collected and writes it back.
var changing = [4, 3, 2, 1, 8, 7, 6, 5, 12, 11, 10, 9, 16, 15, 14, 13, 20, 19, 18, 17];
var changed = false;
print(changing.sort(function (p, q) { if (!changed) { changing.push(99); changing[0] = -1; changed = true; } return p - q; }).join(), changing.length);
var shrinking = [4, 3, 2, 1, 5];
print(shrinking.sort(function (p, q) { shrinking.length = 2; return p - q; }).join());
// Holes the chain fills, and a setter on the chain for the write-back.
var proto = Object.create(Array.prototype, { 1: { get: function () { return 'g'; }, configurable: true } });
var holey = [3, , 1];
Object.setPrototypeOf(holey, proto);
try { holey.sort(function (p, q) { return String(p) < String(q) ? -1 : 1; }); } catch (e) { print(e.constructor.name, Object.keys(holey).join()); }
var setterLog = '';
var proto2 = Object.create(Array.prototype, { 1: { get: function () { return 'g'; }, set: function (v) { setterLog += 'set ' + v; }, configurable: true } });
var holey2 = [3, , 1];
Object.setPrototypeOf(holey2, proto2);
holey2.sort(function (p, q) { return String(p) < String(q) ? -1 : 1; });
print(setterLog, Object.keys(holey2).join(), holey2[0], holey2[2]);
// Abandoned thousands of times, then a whole sort.
var caught = 0;
for (var t = 0; t < 3000; t++) {
  try { [2, 1, 3].sort(function () { throw t; }); } catch (e) { caught += e === t; }
}
print(caught, [3, 1, 2].sort(function (p, q) { return p - q; }).join());
// Re-entry: sorting inside the comparator, the same array and another.
var outer = [3, 1, 2], inner = [6, 5, 4];
print(outer.sort(function (p, q) { inner.sort(function (x, y) { return y - x; }); return p - q; }).join(), inner.join());
var self = [2, 1, 3, 0];
print(self.sort(function (p, q) { self.slice().sort(function (x, y) { return x - y; }); return q - p; }).join());
// A generator stepped by the comparator, and a sort inside a generator across yields.
function* nat() { var i = 0; while (true) yield i++; }
var g = nat();
print([3, 1, 2].sort(function (p, q) { g.next(); return p - q; }).join(), g.next().value > 0);
function* sorter(a) { yield a.slice().sort(function (p, q) { return p - q; }).join(); yield a.slice().sort(function (p, q) { return q - p; }).join(); }
var sg = sorter([2, 3, 1]);
print(sg.next().value, sg.next().value, sg.next().done);
// Deep recursion through the comparator ends in RangeError, and sorting goes on after it.
function down() { [2, 1].sort(function () { down(); return 0; }); }
try { down(); } catch (e) { print(e.constructor.name, e.message); }
print([2, 1].sort(function (p, q) { return p - q; }).join());
// this is undefined for the comparator (the global object when sloppy), arrows see their own.
print([2, 1, 3].sort(function (p, q) { 'use strict'; return this === undefined ? p - q : q - p; }).join(),
      [2, 1, 3].sort(function (p, q) { return this === globalThis ? p - q : q - p; }).join(),
      [2, 1, 3].sort((p, q) => this === globalThis ? p - q : q - p).join());
