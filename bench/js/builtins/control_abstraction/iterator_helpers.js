// Iterator helpers over a generator: map, filter and take chained lazily, then reduce, over
// 3 * 10^5 yielded values, plus toArray of a mapped 10^5.
function* range(n) { for (var i = 0; i < n; i++) yield i; }
var total = range(300000).map(function (x) { return x * 3; }).filter(function (x) { return x & 1; })
  .take(100000).reduce(function (s, x) { return s + x; }, 0);
var arr = range(100000).map(function (x) { return x + 1; }).toArray();
total + arr.length;
