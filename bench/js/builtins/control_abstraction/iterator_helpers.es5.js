// The ES5 equivalent of iterator_helpers.js: a closure iterator and the same helpers as
// functions that take a callback (reduce, forEach, every, find, toArray).
function range(n) { var i = 0; return { next: function () { return i < n ? { value: i++, done: false } : { value: undefined, done: true }; } }; }
function reduce(it, f, s) { for (var r = it.next(); !r.done; r = it.next()) s = f(s, r.value); return s; }
function forEach(it, f) { for (var r = it.next(); !r.done; r = it.next()) f(r.value); }
function every(it, f) { for (var r = it.next(); !r.done; r = it.next()) if (!f(r.value)) return false; return true; }
function find(it, f) { for (var r = it.next(); !r.done; r = it.next()) if (f(r.value)) return r.value; return undefined; }
function toArray(it) { var a = []; for (var r = it.next(); !r.done; r = it.next()) a.push(r.value); return a; }
var total = reduce(range(300000), function (s, x) { return (x * 3) & 1 ? s + x * 3 : s; }, 0);
forEach(range(100000), function (x) { total += x & 1; });
var all = every(range(100000), function (x) { return x >= 0; });
var found = find(range(100000), function (x) { return x === 99999; });
var arr = toArray(range(100000));
total + arr.length + found + (all ? 1 : 0);
