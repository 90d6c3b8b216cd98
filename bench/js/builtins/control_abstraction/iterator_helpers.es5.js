// The ES5 equivalent of iterator_helpers.js: a closure iterator and the same chain as callbacks
// (map, filter, take, reduce, then collecting a mapped 10^5 into an array).
function range(n) { var i = 0; return { next: function () { return i < n ? { value: i++, done: false } : { value: undefined, done: true }; } }; }
function map(it, f) { return { next: function () { var r = it.next(); return r.done ? r : { value: f(r.value), done: false }; } }; }
function filter(it, f) { return { next: function () { for (;;) { var r = it.next(); if (r.done || f(r.value)) return r; } } }; }
function take(it, n) { return { next: function () { return n-- > 0 ? it.next() : { value: undefined, done: true }; } }; }
function reduce(it, f, s) { for (var r = it.next(); !r.done; r = it.next()) s = f(s, r.value); return s; }
function toArray(it) { var a = []; for (var r = it.next(); !r.done; r = it.next()) a.push(r.value); return a; }
var total = reduce(take(filter(map(range(300000), function (x) { return x * 3; }), function (x) { return x & 1; }), 100000),
  function (s, x) { return s + x; }, 0);
var arr = toArray(map(range(100000), function (x) { return x + 1; }));
total + arr.length;
